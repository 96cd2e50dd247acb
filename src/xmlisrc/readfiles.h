// The files a schema's parse read, each as it was when read: what a validator needs to tell
// later whether the model it made of them may no longer be what they say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <xercesc/util/BinInputStream.hpp>

#include "kxutil/kxfilestat.h"
#include "kxutil/kxwstring.h"

struct FileRead {
    static constexpr uint64_t kEmptyHash = 0xcbf29ce484222325;  // FNV-1a's offset basis

    KXWString path;
    KXFileStat stat;             // as the file was found just before it was read
    uint64_t hash = kEmptyHash;  // of every byte read
    bool stable = false;         // found alike after the read, and read to its end
};

struct FileReads {
    std::vector<FileRead> files;
    // An entity the parser opened by itself, which nobody recorded.
    bool untracked = false;
    // The streams made with this record and not yet destroyed. The parser may lose one
    // when memory runs out as it takes it up; once the parser is gone, any still here are.
    std::vector<xercesc::BinInputStream*> open;
    // The size of every file a stream opened with this record, each time one is opened (or
    // what was read of it, when more, or when its size is unknown).
    int64_t bytes = 0;
};

// FNV-1a over the bytes, continuing from hash.
uint64_t hashBytes(uint64_t hash, const void* bytes, size_t count);
