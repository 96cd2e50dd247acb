#include "input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "decompress.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "kxutil/kxwstring.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::string systemError() {
    return std::strerror(errno);
}

void closeDescriptor(int32_t fd) {
#if defined(_WIN32)
    _close(fd);
#else
    ::close(fd);
#endif
}

int32_t readDescriptor(int32_t fd, void* buffer, int32_t count) {
    for (;;) {
#if defined(_WIN32)
        const int n = _read(fd, buffer, static_cast<unsigned>(count));
#else
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(count));
#endif
        if (n >= 0 || errno != EINTR) return static_cast<int32_t>(n);
    }
}

int32_t Input::gather(int64_t offset, void* buffer, int32_t count, std::string& why) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    int32_t done = 0;
    for (int32_t failures = 0; done < count;) {
        why.clear();
        const int32_t n = readSome(offset + done, bytes + done, count - done, why);
        if (n == 0) break;
        if (n > 0) {
            done += n;
            failures = 0;
            if (size() < 0) break;  // a pipe's short read is all there is for now
        } else if (++failures == kAttempts) {
            break;
        }
    }
    return done;
}

int32_t Input::readAt(int64_t offset, void* buffer, int32_t count) {
    if (failedAt_ >= 0) {
        if (offset >= failedAt_) return -1;
        count = static_cast<int32_t>(std::min<int64_t>(count, failedAt_ - offset));
    }
    std::string why;
    const int32_t n = gather(offset, buffer, count, why);
    if (why.empty()) return n;
    if (error_.empty()) {
        error_ = std::move(why);
        failedAt_ = offset + n;  // the byte where reading failed
    }
    return n > 0 ? n : -1;
}

int32_t Input::lookAt(int64_t offset, void* buffer, int32_t count) {
    if (failedAt_ >= 0 && offset + count > failedAt_) return -1;
    std::string why;
    const int32_t n = gather(offset, buffer, count, why);
    return why.empty() ? n : -1;
}

namespace {

#if defined(_WIN32)
using FileStatus = struct _stat64;
bool statusOf(int32_t fd, FileStatus& st) {
    return _fstat64(fd, &st) == 0;
}
bool isDirectory(const FileStatus& st) {
    return (st.st_mode & _S_IFDIR) != 0;
}
bool isRegular(const FileStatus& st) {
    return (st.st_mode & _S_IFREG) != 0;
}
#else
using FileStatus = struct stat;
bool statusOf(int32_t fd, FileStatus& st) {
    return fstat(fd, &st) == 0;
}
bool isDirectory(const FileStatus& st) {
    return S_ISDIR(st.st_mode);
}
bool isRegular(const FileStatus& st) {
    return S_ISREG(st.st_mode);
}
#endif

// A regular file as it was when opened: what it grows by afterwards is not read, and one
// that shrinks fails to be read.
class RegularFile : public Input {
  public:
    RegularFile(int32_t fd, int64_t size) : fd_(fd), size_(size) {}
    ~RegularFile() override { closeDescriptor(fd_); }

    int64_t size() const override { return size_; }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        const auto wanted = static_cast<int32_t>(std::min<int64_t>(count, size_ - offset));
        if (wanted <= 0) return atEnd(why);
        const int32_t n = readFile(offset, buffer, wanted, why);
        if (n == 0) return changed(why);  // the end came before the size known at open
        return n;
    }

  private:
    int32_t readFile(int64_t offset, void* buffer, int32_t count, std::string& why) {
#if defined(_WIN32)
        // The offset goes with the read itself, as with pread.
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
        DWORD n = 0;
        if (ReadFile(handle, buffer, static_cast<DWORD>(count), &n, &at))
            return static_cast<int32_t>(n);
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        why = "Windows error " + std::to_string(GetLastError());
        return -1;
#else
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer, static_cast<size_t>(count), offset);
            if (n >= 0) return static_cast<int32_t>(n);
            if (errno != EINTR) {
                why = systemError();
                return -1;
            }
        }
#endif
    }

    // The end of what the file held at open: it is still that long, or it changed.
    int32_t atEnd(std::string& why) {
        FileStatus st;
        if (statusOf(fd_, st) && static_cast<int64_t>(st.st_size) >= size_) return 0;
        return changed(why);
    }

    int32_t changed(std::string& why) {
        FileStatus st;
        if (!statusOf(fd_, st)) {
            why = systemError();
            return -1;
        }
        why = "file changed while read: " + std::to_string(size_) + " bytes expected, " +
              std::to_string(static_cast<int64_t>(st.st_size)) + " found";
        return -1;
    }

    int32_t fd_;
    int64_t size_;
};

#if defined(_WIN32)
bool isDirectoryPath(const KXWString& wide) {
    struct _stat64 st;
    return _wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &st) == 0 && isDirectory(st);
}
#endif

// A descriptor for reading path and what the system tells of it; -1 with why set when it
// cannot be opened or is a directory.
int32_t openFile(const std::string& path, FileStatus& st, std::string& why) {
#if defined(_WIN32)
    KXWString wide;
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    const int32_t fd = _wopen(reinterpret_cast<const wchar_t*>(wide.c_str()),
                              _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    const int32_t fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd < 0) {
        why = systemError();
#if defined(_WIN32)
        // Windows refuses a directory as if permission were missing.
        if (isDirectoryPath(wide)) why = std::strerror(EISDIR);
#endif
        return -1;
    }
    if (!statusOf(fd, st)) {
        why = systemError();
        closeDescriptor(fd);
        return -1;
    }
    if (isDirectory(st)) {
        why = std::strerror(EISDIR);
        closeDescriptor(fd);
        return -1;
    }
    return fd;
}

// The first bytes of a file read forward, as many as tell whether it is compressed: fewer
// at its end or a failure, which a later read meets again.
std::string headOf(int32_t fd) {
    unsigned char head[8];
    int32_t got = 0;
    while (!compressionOf(head, got)) {
        const int32_t n = readDescriptor(fd, head + got, static_cast<int32_t>(sizeof head) - got);
        if (n <= 0) break;
        got += n;
    }
    return std::string(reinterpret_cast<const char*>(head), static_cast<size_t>(got));
}

bool isCompressed(const std::string& head) {
    const std::optional<Compression> format = compressionOf(
        reinterpret_cast<const unsigned char*>(head.data()), static_cast<int32_t>(head.size()));
    return format.value_or(Compression::None) != Compression::None;
}

}  // namespace

int64_t presentedSize(const std::string& path) {
    if (path == "-") return -1;
#if defined(_WIN32)
    KXWString wide;
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    struct _stat64 st;
    if (_wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &st) != 0 || !isRegular(st))
        return -1;
#else
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !isRegular(st)) return -1;  // a pipe is not opened
#endif
    FileStatus opened;
    std::string why;
    const int32_t fd = openFile(path, opened, why);
    if (fd < 0) return -1;
    const bool plain = isRegular(opened) && !isCompressed(headOf(fd));
    closeDescriptor(fd);
    return plain ? static_cast<int64_t>(opened.st_size) : -1;
}

std::string cannotOpen(const std::string& path) {
    FileStatus st;
    std::string why;
    const int32_t fd = openFile(path, st, why);
    if (fd >= 0) closeDescriptor(fd);
    return why;
}

bool readsWithoutWaiting(int32_t fd) {
    FileStatus st;
    return statusOf(fd, st) && isRegular(st);
}

std::unique_ptr<Input> Input::open(const std::string& path, std::string& why) {
    if (path == "-") {
#if defined(_WIN32)
        _setmode(_fileno(stdin), _O_BINARY);
        return openForward(_fileno(stdin), false, "");
#else
        return openForward(STDIN_FILENO, false, "");
#endif
    }
    FileStatus st;
    const int32_t fd = openFile(path, st, why);
    if (fd < 0) return nullptr;
    if (!isRegular(st)) return openForward(fd, true, "");
    // Read past, the first bytes go to the decoder; a plain file is read at offsets.
    std::string head = headOf(fd);
    if (isCompressed(head)) return openForward(fd, true, head);
    return std::make_unique<RegularFile>(fd, static_cast<int64_t>(st.st_size));
}
