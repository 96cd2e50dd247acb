// What the file system tells of a file without reading it: enough for a reader that keeps
// what it made of a file to notice that the file may have changed since.
#pragma once

#include <cstdint>

#include "kxexport.h"

struct KXFileStat {
    uint64_t device = 0;
    uint64_t inode = 0;  // 0 where the system has no such number
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds since 1970, at the file system's own precision
    int64_t changed = 0;   // status change (creation on Windows), likewise

    bool operator==(const KXFileStat& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
    bool operator!=(const KXFileStat& other) const { return !(*this == other); }
};

// False when path names no file the system can tell of. A name published with
// KXSources::publish is answered by its source.
KXUTIL_API bool KXStatFile(const char16_t* path, KXFileStat& out);
