// Findings handed from a validating thread to the reader that takes them one at a time, at
// most `capacity` waiting: the validating thread waits while the reader is behind, so the
// memory held is bounded whatever the file holds.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "sink.h"

class FindingQueue : public Sink {
  public:
    explicit FindingQueue(size_t capacity) : capacity_(capacity) {}

    // Validating thread: waits for room, unless the reader is gone (then drops f).
    void finding(const std::string& source, const Finding& f) override {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return closed_ || waiting_.size() < capacity_; });
        if (closed_) return;
        waiting_.emplace_back(source, f);
        ready_.notify_one();
    }
    // Validating thread: the file is done; nothing follows.
    void fileDone(const FileEnd& file) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        end_ = file;
        done_ = true;
        ready_.notify_one();
    }

    // Reader: the next finding and the source it was found in; false once the file is done
    // and every finding taken.
    bool next(std::string& source, Finding& f) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return done_ || !waiting_.empty(); });
        if (waiting_.empty()) return false;
        source = std::move(waiting_.front().first);
        f = std::move(waiting_.front().second);
        waiting_.pop_front();
        room_.notify_one();
        return true;
    }
    // Reader: takes nothing more; the validating thread no longer waits.
    void close() {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        waiting_.clear();
        room_.notify_one();
    }
    // What is said of the file; meaningful once next() has returned false.
    const FileEnd& end() const { return end_; }

  private:
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable room_, ready_;
    std::deque<std::pair<std::string, Finding>> waiting_;
    FileEnd end_;
    bool done_ = false;
    bool closed_ = false;
};
