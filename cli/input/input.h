// The files the program reads, as byte sources that tell why a read failed: a regular
// file (read at any offset), standard input or another pipe or device (read forward
// once), and compressed data from either (recognised by its first bytes, decoded as it
// is read, forward).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kxutil/kxbytesource.h"

class Input : public KXByteSource {
  public:
    // A read that fails is made this many times in all before the failure counts.
    static constexpr int32_t kAttempts = 3;

    // "-" is standard input. Data that begins as gzip, xz, zstd or bzip2 does is decoded as
    // it is read, whatever its name. Null, with the system's reason in why, when the file
    // cannot be opened or is a directory.
    static std::unique_ptr<Input> open(const std::string& path, std::string& why);

    // A regular file's size in bytes when it was opened; -1 for an input read forward only.
    virtual int64_t size() const { return -1; }

    // count bytes from offset, fewer only at the end of the data; -1 when reading failed.
    // Reads the system answers in part are continued, and a failed read is tried again
    // (kAttempts in all). A failure is kept: error() and failedAt() tell it, and every
    // later read reaching failedAt() fails.
    int32_t readAt(int64_t offset, void* buffer, int32_t count) final;
    // The same bytes, all of them or -1, but a failure is not kept: for a look at bytes
    // that are read again later (the end of a file, for the framing), whose failure alone
    // decides nothing.
    int32_t lookAt(int64_t offset, void* buffer, int32_t count);

    // Why a read failed, and the byte offset it failed at; empty while none has.
    const std::string& error() const { return error_; }
    int64_t failedAt() const { return failedAt_; }

  protected:
    // One read: bytes (perhaps fewer than count), 0 at the end of the data, or -1 with why
    // set. An input whose failure cannot be read past fails again when asked again.
    virtual int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) = 0;

  private:
    // Bytes read before the end of the data or a failure, which why then tells.
    int32_t gather(int64_t offset, void* buffer, int32_t count, std::string& why);

    std::string error_;
    int64_t failedAt_ = -1;
};

// The bytes the file presents when read whole: a regular file's size; -1 for standard
// input, a pipe, a device or compressed data, whose length is known at their end only.
int64_t presentedSize(const std::string& path);

// Why the file at path cannot be opened for reading: the system's reason ("Is a
// directory" for a directory); empty when it can.
std::string cannotOpen(const std::string& path);

// The data read forward from a descriptor, decoded when it is compressed; head holds the
// first bytes, read from it already. The input closes the descriptor when it owns it.
std::unique_ptr<Input> openForward(int32_t fd, bool owned, const std::string& head);

// Shared by the inputs: a read from a descriptor, again when interrupted (bytes, 0 at the
// end, -1 with errno set), the system's text for errno, and closing.
int32_t readDescriptor(int32_t fd, void* buffer, int32_t count);
std::string systemError();
void closeDescriptor(int32_t fd);
// A read from the descriptor never waits on a writer: it is a regular file.
bool readsWithoutWaiting(int32_t fd);
