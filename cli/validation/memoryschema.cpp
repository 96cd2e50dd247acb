/*
 * Writes a schema text where the process can open it by a path, and removes it when the object is
 * destroyed. On Windows it writes a temporary file, deleted by the destructor; elsewhere it fills
 * an anonymous memory file from memfd_create and names it through /proc/self/fd. On failure path_
 * stays empty and error_ says why.
 */
#include "memoryschema.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstdio>
#include <fstream>
#else
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#if defined(_WIN32)
MemorySchema::MemorySchema(std::string_view text) {
    char dir[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    // GetTempPathA returns the size it needs when dir is too small, so n above MAX_PATH means dir
    // was not filled; GetTempFileNameA with 0 creates the file itself.
    if (n == 0 || n > MAX_PATH || GetTempFileNameA(dir, "kxs", 0, name) == 0) {
        error_ = "no temporary file for the schema (Windows error " +
                 std::to_string(GetLastError()) + ")";
        return;
    }
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        // GetTempFileNameA already created the file, so a failed write must remove it.
        DeleteFileA(name);
        error_ = std::string(name) + ": the schema cannot be written";
        return;
    }
    path_ = name;
}

MemorySchema::~MemorySchema() {
    if (!path_.empty()) DeleteFileA(path_.c_str());
}
#else
MemorySchema::MemorySchema(std::string_view text) {
    fd_ = memfd_create("kxvfix-schema", MFD_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::string("no memory file for the schema: ") + std::strerror(errno);
        return;
    }
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes is treated as ENOSPC so that the loop cannot spin forever.
        if (n <= 0) {
            error_ = std::string("the schema cannot be written to memory: ") +
                     std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd_);
            fd_ = -1;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    // The path names the descriptor, so it opens only while fd_ stays open.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemorySchema::~MemorySchema() {
    if (fd_ >= 0) ::close(fd_);
}
#endif
