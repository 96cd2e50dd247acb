// Where a file proxy's bytes come from, and the sources a host presents by name: a proxy
// asked to open a published name reads that source instead of a file, so that a host can
// hand a reader part of a file, a decompressed stream or standard input without copying
// it to disk.
#pragma once

#include <cstdint>

#include "kxexport.h"
#include "kxutil/kxfilestat.h"

class KXUTIL_API KXByteSource {
  public:
    KXByteSource() = default;
    KXByteSource(const KXByteSource&) = delete;
    KXByteSource& operator=(const KXByteSource&) = delete;
    virtual ~KXByteSource();

    // Up to count bytes from offset into buffer: how many were read, 0 at the end of the
    // data, -1 when reading failed. A source that reads only forward fails every offset
    // but the one after its last read.
    virtual int32_t readAt(int64_t offset, void* buffer, int32_t count) = 0;
    // What the source says of itself as KXStatFile says of a file: a reader that keeps what
    // it made of the source does so while this answers the same. False (the default) when
    // the source cannot tell, which readers take as changed each time; a source whose
    // content never changes under one answer may give times of 0.
    virtual bool stat(KXFileStat& out) const;
    // True when neither the content nor what stat says changes while the source is
    // published: a reader may keep what it made of it, without asking again, for as long
    // as KXSources::generation() is unchanged. False by default.
    virtual bool fixed() const;
};

namespace KXSources {

// From now on, opening `name` (UTF-16, exactly as published) reads `source`. The host
// keeps the source alive until it withdraws it, and withdraws it only when no proxy has
// it open or is opening it. A name published again replaces the earlier source. False
// when out of memory.
KXUTIL_API bool publish(const char16_t* name, KXByteSource* source);
KXUTIL_API void withdraw(const char16_t* name);
// The read position (tell) of the proxy that has `name` open; -1 when the name is not
// published or no proxy reads it. A host asks this while a reader reports on the source.
KXUTIL_API int64_t readerPosition(const char16_t* name);
// Changes with every publish and withdraw: while it is unchanged, each name opens the
// same source as when it was read.
KXUTIL_API uint64_t generation();
// Whether `name` is published with a source that says it is fixed().
KXUTIL_API bool isFixed(const char16_t* name);

}  // namespace KXSources
