// The file proxy's side of the published sources (library-internal).
#pragma once

#include "kxutil/kxbytesource.h"

class KXFileProxy;

namespace KXSources {

// The source published under name, which reader now reads; null when there is none.
KXByteSource* attach(const char16_t* name, const KXFileProxy* reader);
// What the source published under name says of itself; published tells whether there is
// one.
bool statOf(const char16_t* name, KXFileStat& out, bool& published);
// reader no longer reads the source published under name.
void detach(const char16_t* name, const KXFileProxy* reader);

}  // namespace KXSources
