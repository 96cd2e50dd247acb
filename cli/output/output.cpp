/*
 * Buffers the text meant for one descriptor and writes it with checked system calls. The first
 * failure is kept in error_, and after that every write is dropped. write appends and drains once
 * kBuffer bytes have gathered. endLine also drains at each line when readNow found, at
 * construction, a pipe, socket or terminal. flush drains the rest and reports.
 * reserveStandardDescriptors opens the null device on any closed descriptor from 0 to 2, except on
 * Windows.
 */
#include "output.h"

#include <cerrno>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// 65536 bytes gather before a file is written.
constexpr size_t kBuffer = size_t{1} << 16;

// Pipes, sockets and terminals have someone reading as the run goes.
bool readNow(int32_t fd) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return false;
#if defined(_WIN32)
    return (st.st_mode & _S_IFIFO) != 0 || _isatty(fd) != 0;
#else
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || isatty(fd) != 0;
#endif
}

}  // namespace

Output::Output(int32_t fd, std::string name)
    : fd_(fd), name_(std::move(name)), eager_(readNow(fd)) {
    // With no descriptor the output starts out failed, so every write to it is dropped and error()
    // names a bad descriptor.
    if (fd_ < 0) error_ = std::strerror(EBADF);
}

void Output::write(std::string_view text) {
    if (failed()) return;
    buffer_.append(text);
    if (buffer_.size() >= kBuffer) drain();
}

void Output::endLine() {
    write("\n");
    if (eager_) drain();
}

bool Output::flush() {
    drain();
    return !failed();
}

std::string Output::error() const {
    return "writing " + name_ + " failed: " + error_;
}

void Output::drain() {
    size_t done = 0;
    while (!failed() && done < buffer_.size()) {
        const size_t left = buffer_.size() - done;
        // Each call writes at most 1 << 30 bytes, so the count fits both the unsigned argument and
        // _write's int result.
        const unsigned chunk = static_cast<unsigned>(left < (1u << 30) ? left : (1u << 30));
#if defined(_WIN32)
        const int n = _write(fd_, buffer_.data() + done, chunk);
#else
        const ssize_t n = ::write(fd_, buffer_.data() + done, chunk);
#endif
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that takes zero bytes counts as an I/O error; any error also ends the loop.
            error_ = std::strerror(n < 0 ? errno : EIO);
        }
    }
    // The buffer is emptied even after a failure, so the part not sent is dropped rather than
    // kept.
    buffer_.clear();
}

ClosedStandard reserveStandardDescriptors() {
    ClosedStandard closed;
#if !defined(_WIN32)
    bool* flags[] = {&closed.input, &closed.output, &closed.error};
    for (int fd = 0; fd < 3; ++fd) {
        // F_GETFD fails with EBADF only for a descriptor that is not open; open descriptors and
        // other errors are skipped.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        *flags[fd] = true;
        // open takes the lowest free number, which is fd here because every lower descriptor is
        // open or was just filled.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) close(opened);  // cannot happen: lowest first
    }
#endif
    return closed;
}
