/*
 * Opens files read-only for a FileSource, refusing directories, and reads them at explicit
 * offsets. On POSIX the UTF-16 path is first narrowed through character set 0. The descriptor is
 * marked close-on-exec, or not inheritable on Windows, so child processes do not hold the file.
 * Each FileSource owns its descriptor and closes it when destroyed; duplicate makes a second owner
 * of a new descriptor on the same file.
 */
#include "kxutil/internal/filesource.h"

#include <cerrno>
#include <new>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kxutil/kxstring.h"
#endif

namespace {

bool isDirectory(int32_t fd) {
#if defined(_WIN32)
    struct _stat64 st;
    return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFDIR) != 0;
#else
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

void closeDescriptor(int32_t fd) {
#if defined(_WIN32)
    _close(fd);
#else
    ::close(fd);
#endif
}

int32_t openReadOnly(const char16_t* path) {
#if defined(_WIN32)
    const int32_t fd =
        _wopen(reinterpret_cast<const wchar_t*>(path), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    KXString narrow;
    narrow.Assign(path, KX_CSET_DEFAULT);
    const int32_t fd = ::open(narrow.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    // A directory can be opened read-only, so it is checked after opening and closed, and the
    // caller sees -1 as it would for any other failure.
    if (fd >= 0 && isDirectory(fd)) {
        closeDescriptor(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FileSource* FileSource::open(const char16_t* path) {
    const int32_t fd = openReadOnly(path);
    if (fd < 0) return nullptr;
    auto* source = new (std::nothrow) FileSource(fd);
    // If allocation fails, the descriptor is closed here, since no object will own it.
    if (source == nullptr) closeDescriptor(fd);
    return source;
}

FileSource::~FileSource() {
    closeDescriptor(fd_);
}

FileSource* FileSource::duplicate() const {
#if defined(_WIN32)
    const int32_t fd = _dup(fd_);
#else
    const int32_t fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
#endif
    if (fd < 0) return nullptr;
    auto* source = new (std::nothrow) FileSource(fd);
    if (source == nullptr) closeDescriptor(fd);
    return source;
}

int32_t FileSource::readAt(int64_t offset, void* buffer, int32_t count) {
#if defined(_WIN32)
    // A duplicate shares the file pointer, so the offset goes with the read itself.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (handle == INVALID_HANDLE_VALUE) return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    // The 64-bit offset is split into halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD n = 0;
    if (ReadFile(handle, buffer, static_cast<DWORD>(count), &n, &at))
        return static_cast<int32_t>(n);
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
#else
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, static_cast<size_t>(count), offset);
        // A pread interrupted by a signal is retried; any other failure returns -1, and a success
        // returns the byte count.
        if (n >= 0 || errno != EINTR) return static_cast<int32_t>(n);
    }
#endif
}
