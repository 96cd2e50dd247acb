/*
 * Opens a path as an Input byte source and reads from it. A regular file is read with positioned
 * reads, standard input and any other pipe or device through a forward-only Stream, and a name
 * ending in ".gz" is handed to openGzip together with its descriptor. A read failure is recorded
 * once through Input::fail along with its offset. presentedSize gives a file's length without
 * opening it. The Windows and POSIX branches take the same steps with each system's calls, and
 * Windows paths are first converted to wide text.
 */
#include "input.h"

#include <cerrno>
#include <cstring>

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
    // errno has to be read before any other call can change it, so this is called straight after
    // the failed call.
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
        // n is never larger than count, which is an int32_t, so the cast keeps its value.
        if (n >= 0 || errno != EINTR) return static_cast<int32_t>(n);
    }
}

namespace {

class RegularFile : public Input {
  public:
    RegularFile(int32_t fd, int64_t size) : fd_(fd), size_(size) {}
    ~RegularFile() override { closeDescriptor(fd_); }

    int64_t size() const override { return size_; }

    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
#if defined(_WIN32)
        // The offset goes with the read itself, as with pread.
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        // The offset is split into two 32-bit halves: 5 GiB (0x140000000) gives OffsetHigh 1 and
        // Offset 0x40000000.
        at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
        DWORD n = 0;
        if (ReadFile(handle, buffer, static_cast<DWORD>(count), &n, &at))
            return static_cast<int32_t>(n);
        // A read at or past the end fails with ERROR_HANDLE_EOF; it is turned into 0 so that both
        // systems report the end the same way.
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        return fail("Windows error " + std::to_string(GetLastError()), offset);
#else
        for (;;) {
            // pread leaves the descriptor's own position alone, and it returns 0 at or past the
            // end.
            const ssize_t n = ::pread(fd_, buffer, static_cast<size_t>(count), offset);
            if (n >= 0) return static_cast<int32_t>(n);
            if (errno != EINTR) return fail(systemError(), offset);
        }
#endif
    }

  private:
    int32_t fd_;
    int64_t size_;
};

// Standard input, a pipe or a device: each offset is read once, in order.
class Stream : public Input {
  public:
    Stream(int32_t fd, bool owned) : fd_(fd), owned_(owned) {}
    ~Stream() override {
        if (owned_) closeDescriptor(fd_);
    }

    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        // After a failure every later read returns -1 without touching the descriptor, since the
        // bytes the failed read took are lost.
        if (!error().empty()) return -1;
        // Only the next unread offset is accepted: after reads of 100 and 50 bytes, only offset
        // 150 is.
        if (offset != next_) return fail("cannot go back in a stream", offset);
        const int32_t n = readDescriptor(fd_, buffer, count);
        if (n < 0) return fail(systemError(), offset);
        next_ += n;
        return n;
    }

  private:
    int32_t fd_;
    bool owned_;
    int64_t next_ = 0;
};

int32_t openReadOnly(const std::string& path) {
#if defined(_WIN32)
    KXWString wide;
    // The name is converted from the program's character set, so that names outside ASCII can be
    // opened.
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    return _wopen(reinterpret_cast<const wchar_t*>(wide.c_str()),
                  _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    // O_CLOEXEC keeps the descriptor out of child processes; on Windows _O_NOINHERIT does the
    // same, and _O_BINARY stops newline translation.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The size is checked first, so that text shorter than the suffix cannot make the start
    // position underflow.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

int64_t presentedSize(const std::string& path) {
    if (path == "-" || endsWith(path, ".gz")) return -1;
#if defined(_WIN32)
    KXWString wide;
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    struct _stat64 st;
    if (_wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &st) != 0 ||
        (st.st_mode & _S_IFREG) == 0)
        return -1;
#else
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
#endif
    return static_cast<int64_t>(st.st_size);
}

std::unique_ptr<Input> Input::open(const std::string& path) {
    if (path == "-") {
#if defined(_WIN32)
        // Standard input is put into binary mode so that its bytes reach the reader untranslated.
        _setmode(_fileno(stdin), _O_BINARY);
        return std::make_unique<Stream>(_fileno(stdin), false);
#else
        return std::make_unique<Stream>(STDIN_FILENO, false);
#endif
    }
    const int32_t fd = openReadOnly(path);
    if (fd < 0) return nullptr;
#if defined(_WIN32)
    struct _stat64 st;
    // When fstat fails, the file counts as neither a directory nor a regular file and is read as a
    // Stream.
    const bool known = _fstat64(fd, &st) == 0;
    const bool directory = known && (st.st_mode & _S_IFDIR) != 0;
    const bool regular = known && (st.st_mode & _S_IFREG) != 0;
#else
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    const bool directory = known && S_ISDIR(st.st_mode);
    const bool regular = known && S_ISREG(st.st_mode);
#endif
    if (directory) {
        closeDescriptor(fd);
        return nullptr;
    }
    // The suffix is checked before the file type, so even a regular ".gz" file is decompressed;
    // openGzip owns the descriptor from here on.
    if (endsWith(path, ".gz")) return openGzip(fd);
    if (regular) return std::make_unique<RegularFile>(fd, static_cast<int64_t>(st.st_size));
    return std::make_unique<Stream>(fd, true);
}
