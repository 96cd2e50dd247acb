// A file on disk as a byte source (library-internal).
#pragma once

#include <cstdint>

#include "kxutil/kxbytesource.h"

class FileSource : public KXByteSource {
  public:
    // Null when path cannot be opened for reading or names a directory.
    static FileSource* open(const char16_t* path);
    ~FileSource() override;

    // Reads at the offset given, never at the descriptor's own, so that copies sharing a
    // file never race on it.
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override;
    // Another source on the same file, through its own descriptor; null on failure.
    FileSource* duplicate() const;

  private:
    explicit FileSource(int32_t fd) : fd_(fd) {}

    int32_t fd_;
};
