// A file's findings held until its turn to be written comes (with -j N, the files after
// the one being written). A worker records; the writing thread replays what has come so
// far, as it comes. Past kMemory bytes, records go to an unnamed temporary file, so a
// run's memory does not grow with the findings of the files that wait.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "sink.h"

class FileBuffer : public Sink {
  public:
    static constexpr size_t kMemory = size_t{1} << 20;

    FileBuffer() = default;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer() override;

    // The recording side, for one worker.
    void finding(const std::string& source, const Finding& f) override;
    void shown(const std::string& source, const ShownMessage& message) override;
    void fileDone(const FileEnd& file) override;

    // The writing side: hands every record to `to` as it comes, until the file is done.
    // False, with why set, when the temporary file failed.
    bool replay(Sink& to, std::string& why);
    // Waits until the recording side is done.
    void waitDone();

  private:
    void record(const std::string& bytes);
    // Takes what has come, waiting for more; false once everything is taken.
    bool take(std::string& into);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string memory_;
    std::FILE* spill_ = nullptr;
    int64_t spilled_ = 0;   // bytes written to the spill file
    int64_t replayed_ = 0;  // of those, bytes read back
    bool done_ = false;
    std::string error_;
};
