#include "readahead.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kBlock = 1 << 18;
constexpr size_t kBlocksAhead = 8;

// What the reading thread and the reader share. The thread holds it too, so that a reader
// gone while the thread waits on a live pipe leaves nothing behind it.
//
// A reader gone waits for the thread to end unless the thread is inside a read, which may
// never return (a live pipe): only then is the thread left to end on its own. Waiting is
// the rule because wine loses a detached thread's end now and then and the process hangs.
struct Shared {
    std::unique_ptr<Input> source;
    std::mutex mutex;
    std::condition_variable changed;
    // Blocks read, each holding bytes but the last: empty at the end of the data, or with
    // the reason reading failed.
    struct Block {
        std::vector<unsigned char> bytes;
        std::string failure;
    };
    std::deque<Block> blocks;
    bool abandoned = false;    // the reader is gone
    bool reading = true;       // the thread is inside a read of the source
    bool outOfMemory = false;  // the thread could not hold another block: it has ended
};

// Reads blocks until the end of the data, a failure, or the reader is gone.
void readBlocks(Shared& shared, int64_t offset) {
    for (;;) {
        Shared::Block block;
        block.bytes.resize(kBlock);
        const int32_t n = shared.source->readAt(offset, block.bytes.data(), kBlock);
        block.bytes.resize(static_cast<size_t>(std::max(n, 0)));
        if (n < 0) block.failure = shared.source->error();
        offset += std::max(n, 0);
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.reading = false;
        shared.changed.wait(
            lock, [&] { return shared.abandoned || shared.blocks.size() < kBlocksAhead; });
        if (shared.abandoned) return;
        shared.blocks.push_back(std::move(block));
        shared.changed.notify_all();
        if (n <= 0) return;
        shared.reading = true;
    }
}

void produce(const std::shared_ptr<Shared>& shared, int64_t from) {
    try {
        readBlocks(*shared, from);
    } catch (const std::bad_alloc&) {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->outOfMemory = true;
        shared->reading = false;
        shared->changed.notify_all();
    }
}

class ReadAhead : public Input {
  public:
    // Throws std::system_error when no thread can be started.
    ReadAhead(std::shared_ptr<Shared> shared, int64_t from)
        : shared_(std::move(shared)), next_(from), thread_(produce, shared_, from) {}
    ~ReadAhead() override {
        bool reading = false;
        {
            const std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->abandoned = true;
            reading = shared_->reading;
            shared_->changed.notify_all();
        }
        if (reading) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        if (offset != next_) {
            why = "cannot go back in a stream";
            return -1;
        }
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->changed.wait(lock,
                              [this] { return !shared_->blocks.empty() || shared_->outOfMemory; });
        if (shared_->blocks.empty()) {
            why = "out of memory";
            return -1;
        }
        Shared::Block& front = shared_->blocks.front();
        if (front.bytes.empty()) {  // the end of the data or its failure, for every later read
            why = front.failure;
            return why.empty() ? 0 : -1;
        }
        const size_t left = front.bytes.size() - taken_;
        const auto n = static_cast<int32_t>(std::min<size_t>(left, static_cast<size_t>(count)));
        std::memcpy(buffer, front.bytes.data() + taken_, static_cast<size_t>(n));
        taken_ += static_cast<size_t>(n);
        if (taken_ == front.bytes.size()) {
            shared_->blocks.pop_front();
            taken_ = 0;
            shared_->changed.notify_all();
        }
        next_ += n;
        return n;
    }

  private:
    std::shared_ptr<Shared> shared_;
    size_t taken_ = 0;  // bytes of the front block read
    int64_t next_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Input> readAhead(std::unique_ptr<Input> source, int64_t from) {
    auto shared = std::make_shared<Shared>();
    shared->source = std::move(source);
    try {
        return std::make_unique<ReadAhead>(shared, from);
    } catch (const std::system_error&) {
        return std::move(shared->source);  // no thread to spare: read as it is
    }
}
