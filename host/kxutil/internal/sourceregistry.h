// The file proxy's side of the published sources (library-internal).
#pragma once

#include <cstdint>

#include "kxutil/kxbytesource.h"

class KXFileProxy;

namespace KXSources {

// The source published under name, which reader now reads; null when there is none. Sets
// entry to the name's place in the registry and generation to generation() then, which
// detach takes back. A thread that opens the same name again, nothing published or
// withdrawn in between, takes no lock: a source opened once per message costs little.
KXByteSource* attach(const char16_t* name, const KXFileProxy* reader, void*& entry,
                     uint64_t& generation);
// What the source published under name says of itself; published tells whether there is
// one.
bool statOf(const char16_t* name, KXFileStat& out, bool& published);
// reader no longer reads the source it attached at entry.
void detach(void* entry, uint64_t generation, const KXFileProxy* reader);

}  // namespace KXSources
