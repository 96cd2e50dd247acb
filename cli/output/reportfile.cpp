/*
 * Opens the report path for writing, emptying any old content, and wraps the descriptor in an
 * Output. If the open fails, error_ records why and the Output gets -1, so every write to it is
 * dropped. finish flushes and closes the file, removing it when either step failed. The destructor
 * closes any descriptor still open and removes the file unless finish succeeded or the open had
 * failed.
 */
#include "reportfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

bool closeFile(int32_t fd) {
#if defined(_WIN32)
    return _close(fd) == 0;
#else
    return ::close(fd) == 0;
#endif
}

}  // namespace

ReportFile::ReportFile(std::string path) : path_(std::move(path)) {
#if defined(_WIN32)
    fd_ = _open(path_.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
    if (fd_ < 0) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    output_ = std::make_unique<Output>(fd_, path_);
}

ReportFile::~ReportFile() {
    if (fd_ >= 0) closeFile(fd_);
    // When the open failed, the path is left as it was and is not removed.
    if (!complete_ && error_.empty()) std::remove(path_.c_str());
}

std::string ReportFile::finish() {
    std::string why;
    if (!output_->flush()) why = output_->error();
    const int32_t fd = fd_;
    // fd_ is cleared before the close, so the destructor never closes the same descriptor again.
    fd_ = -1;
    // An earlier write error is kept over a close error, so the first cause is the one reported.
    if (!closeFile(fd) && why.empty())
        why = "writing " + path_ + " failed: " + std::strerror(errno);
    complete_ = why.empty();
    if (!complete_) std::remove(path_.c_str());
    return why;
}
