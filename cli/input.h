// The files the program reads, as byte sources that tell why a read failed: a regular
// file (read at any offset), standard input or another pipe or device (read forward
// once), and gzip files (decompressed as they are read, forward).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kxutil/kxbytesource.h"

class Input : public KXByteSource {
  public:
    // "-" is standard input; a name ending in ".gz" is decompressed as it is read. Null
    // when the file cannot be opened or is a directory.
    static std::unique_ptr<Input> open(const std::string& path);

    // A regular file's size in bytes; -1 for an input read forward only.
    virtual int64_t size() const { return -1; }
    // Why a read failed, and the byte offset it failed at; empty while none has.
    const std::string& error() const { return error_; }
    int64_t failedAt() const { return failedAt_; }

  protected:
    int32_t fail(std::string why, int64_t offset) {
        if (error_.empty()) {
            error_ = std::move(why);
            failedAt_ = offset;
        }
        return -1;
    }

  private:
    std::string error_;
    int64_t failedAt_ = -1;
};

// The bytes the file presents when read whole: a regular file's size; -1 for standard
// input, a pipe, a device or gzip, whose length is known at their end only.
int64_t presentedSize(const std::string& path);

// A gzip file read forward from a descriptor the caller opened, and owns from now on.
std::unique_ptr<Input> openGzip(int32_t fd);

// Shared by the inputs: a read from a descriptor, again when interrupted (bytes, 0 at the
// end, -1 with errno set), the system's text for errno, and closing.
int32_t readDescriptor(int32_t fd, void* buffer, int32_t count);
std::string systemError();
void closeDescriptor(int32_t fd);
