// A line on standard error that tells a person at a terminal how far a long run has got:
// bytes and messages done, the rate, and the time left when the run's size is known. It
// shows once the run has taken a second, a few times a second, and is cleared whenever the
// program writes (pause), the last time after the last file.
// Each file's sources report into a Meter, which tells the run every kStep bytes: the clock
// is read no more often than that.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// "120.5 of 200.0 MB, 1234567 messages, 850.2 MB/s, 0:01 left"; without a total, no
// total and no time left.
std::string progressText(int64_t bytes, int64_t total, int64_t messages, double seconds);

class Progress {
  public:
    using Clock = std::chrono::steady_clock;

    // out: a terminal; total: the bytes of the whole run, -1 when not known.
    Progress(std::FILE* out, int64_t total);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // What a file's meter read since it last told; draws the line when it is due.
    void add(int64_t bytes, int64_t messages);
    // Clears the line; it stays away while the lock is held, for the program's output.
    std::unique_lock<std::mutex> pause();

  private:
    std::FILE* out_;
    int64_t total_;
    Clock::time_point start_;
    std::atomic<int64_t> bytes_{0};
    std::atomic<int64_t> messages_{0};
    std::mutex mutex_;  // for the line, and for what follows
    Clock::time_point due_;
    size_t shown_ = 0;  // characters of the line on the screen
};

// One file's bytes read and messages found, as its sources count them.
class Meter {
  public:
    static constexpr int64_t kStep = int64_t{1} << 16;

    // No progress: the meter only compares.
    explicit Meter(Progress* progress);
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;
    ~Meter();

    void at(int64_t bytes, int64_t messages) {
        bytes_ = bytes;
        messages_ = messages;
        if (bytes >= due_) tell();
    }

  private:
    void tell();

    Progress* progress_;
    int64_t due_;
    int64_t bytes_ = 0;
    int64_t messages_ = 0;
    int64_t toldBytes_ = 0;
    int64_t toldMessages_ = 0;
};
