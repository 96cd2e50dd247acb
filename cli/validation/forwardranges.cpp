#include "forwardranges.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "chunkcutter.h"
#include "filebuffer.h"
#include "filecheck.h"
#include "rangecheck.h"
#include "rangejoin.h"
#include "readahead.h"

namespace {

// A chunk cut, held until its findings are joined.
struct Chunk : CutChunk {
    int64_t begin = 0;
    bool taken = false;  // by a worker, which tells buffer once it is done
    FileBuffer buffer;
    std::optional<RangeEnd> range;  // set before buffer is done
};

// What the cutting thread, the workers and the joining thread share. The cutting thread
// holds it too, so that a joiner gone while it waits on a live pipe leaves nothing behind.
struct Spool {
    std::unique_ptr<Input> source;
    Delimiter delimiter;
    size_t most = 0;  // chunks held at once
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Chunk>> chunks;  // those not let go, in order
    size_t letGo = 0;                           // chunks let go before them
    size_t next = 0;                            // the next chunk for a worker
    bool ended = false;                         // the chunks held are all that come
    bool quit = false;                          // workers take no more chunks
    bool abandoned = false;                     // the joiner is gone
    std::string lost;                           // why the cutting thread ended before the data did

    size_t held() const { return letGo + chunks.size(); }
};

// Reads the source on, cut into chunks, and hands the chunks on.
void cut(Spool& spool, std::string_view head) {
    ChunkCutter cutter(*spool.source, spool.delimiter, head);
    for (int64_t begin = 0;;) {
        auto chunk = std::make_unique<Chunk>();
        static_cast<CutChunk&>(*chunk) = cutter.next();
        chunk->begin = begin;
        begin += static_cast<int64_t>(chunk->bytes.size());
        std::unique_lock<std::mutex> lock(spool.mutex);
        spool.changed.wait(lock,
                           [&] { return spool.abandoned || spool.chunks.size() < spool.most; });
        if (spool.abandoned) return;
        spool.ended = chunk->last;
        spool.chunks.push_back(std::move(chunk));
        spool.changed.notify_all();
        if (spool.ended) return;
    }
}

void produce(const std::shared_ptr<Spool>& spool, const std::string& head) {
    try {
        cut(*spool, head);
    } catch (const std::bad_alloc&) {
        const std::lock_guard<std::mutex> lock(spool->mutex);
        spool->lost = "out of memory";
        spool->ended = true;
        spool->changed.notify_all();
    }
}

// A chunk's bytes, read as a file of their own.
class ChunkInput : public Input {
  public:
    explicit ChunkInput(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& /*why*/) override {
        if (offset >= size()) return 0;
        const auto n = static_cast<int32_t>(std::min<int64_t>(count, size() - offset));
        std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(n));
        return n;
    }

  private:
    const std::vector<unsigned char>& bytes_;
};

// The first chunk held, once there is one; null when none is to come.
Chunk* first(Spool& spool) {
    std::unique_lock<std::mutex> lock(spool.mutex);
    spool.changed.wait(lock, [&] { return !spool.chunks.empty() || spool.ended; });
    return spool.chunks.empty() ? nullptr : spool.chunks.front().get();
}

// Lets the first chunk held go, once no worker is validating it.
void letGoFirst(Spool& spool) {
    Chunk* chunk = first(spool);
    bool taken = false;
    {
        const std::lock_guard<std::mutex> lock(spool.mutex);
        taken = chunk->taken;
    }
    if (taken) chunk->buffer.waitDone();
    const std::lock_guard<std::mutex> lock(spool.mutex);
    spool.chunks.pop_front();
    ++spool.letGo;
    spool.changed.notify_all();
}

// The chunks from the first held on, read forward as one input, each let go once read:
// the same bytes as the source from there, and its failure at the same place.
class SpoolStream : public Input {
  public:
    explicit SpoolStream(Spool& spool) : spool_(spool) {}

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        if (offset != next_) {
            why = "cannot go back in a stream";
            return -1;
        }
        for (Chunk* chunk = first(spool_);; chunk = first(spool_)) {
            if (chunk == nullptr) {
                why = spool_.lost;
                return why.empty() ? 0 : -1;
            }
            if (at_ < chunk->bytes.size()) {
                const auto n =
                    static_cast<int32_t>(std::min<size_t>(count, chunk->bytes.size() - at_));
                std::memcpy(buffer, chunk->bytes.data() + at_, static_cast<size_t>(n));
                at_ += static_cast<size_t>(n);
                next_ += n;
                return n;
            }
            if (chunk->last) {
                why = chunk->failure;
                return why.empty() ? 0 : -1;
            }
            letGoFirst(spool_);
            at_ = 0;
        }
    }

  private:
    Spool& spool_;
    size_t at_ = 0;  // bytes of the first chunk read
    int64_t next_ = 0;
};

// A worker: validates the chunks in turn until none is left or it is told to quit. A chunk
// after which reading failed is left to the joiner, which tells the failure as the source
// told it.
void work(Spool& spool, const Decision& d, const std::string& path, const Settings& settings,
          const Worker& worker) {
    for (;;) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock<std::mutex> lock(spool.mutex);
            spool.changed.wait(
                lock, [&] { return spool.quit || spool.next < spool.held() || spool.ended; });
            if (spool.quit || spool.next >= spool.held()) return;
            chunk = spool.chunks[spool.next++ - spool.letGo].get();
            chunk->taken = true;
        }
        if (chunk->failure.empty()) {
            ChunkInput input(chunk->bytes);
            RangeRecord record(chunk->buffer);
            chunk->range = checkInputRange(input, chunk->begin, d, path, settings,
                                           *worker.validators, worker.name, record);
        }
        chunk->buffer.fileDone(chunk->range ? chunk->range->end : FileEnd{});
    }
}

// Joins the chunks' findings in order on this thread, the rest read on here from the first
// chunk that does not join. False, with why set, when a chunk's findings could not be held.
bool join(Spool& spool, const Decision& d, const std::string& path, const Settings& settings,
          const Worker& here, Sink& sink, std::string& why) {
    RangeJoin join(sink, settings.messagesShown);
    bool ok = true;
    for (int64_t begin = 0;;) {
        Chunk* chunk = first(spool);
        // Data that ends where a chunk that joined ended reads on to nothing more.
        if (chunk != nullptr && chunk->last && chunk->bytes.empty() && begin > 0) break;
        if (chunk != nullptr) chunk->buffer.waitDone();
        if (chunk == nullptr || !joins(chunk->range, begin == 0, chunk->last)) {
            {
                const std::lock_guard<std::mutex> lock(spool.mutex);
                spool.quit = true;
                spool.changed.notify_all();
            }
            join.startRange(begin);
            SpoolStream rest(spool);
            join.endRange(
                checkInputRange(rest, begin, d, path, settings, *here.validators, here.name, join));
            break;
        }
        join.startRange(begin);
        ok = chunk->buffer.replay(join, why) && ok;
        join.endRange(*chunk->range);
        begin += static_cast<int64_t>(chunk->bytes.size());
        const bool last = chunk->last;
        letGoFirst(spool);
        if (last) break;
    }
    join.fileDone();
    return ok;
}

}  // namespace

bool validateForward(const std::string& path, const Settings& settings,
                     const std::vector<Worker>& workers, Sink& sink, std::string& why) {
    const Worker& here = workers.back();
    std::string unopened;
    std::unique_ptr<Input> input = Input::open(path, unopened);
    if (!input) {
        checkFile(path, settings, *here.validators, here.name, sink);  // which says why
        return true;
    }
    const Sample sample = readSample(*input, settings);
    const Decision d = decide(sample, settings.unicode, settings.framing, settings.delimiter);
    if (settings.unicode || d.framing != Framing::Messages) {
        input = readAhead(std::move(input), static_cast<int64_t>(sample.head.size()));
        checkOpened(*input, sample, d, path, settings, *here.validators, here.name, sink);
        return true;
    }
    auto spool = std::make_shared<Spool>();
    spool->source = std::move(input);
    spool->delimiter = d.delimiter;
    spool->most = workers.size() + 2;
    try {
        std::thread(produce, spool, sample.head).detach();
    } catch (const std::system_error&) {  // no thread to spare: read as one
        checkOpened(*spool->source, sample, d, path, settings, *here.validators, here.name, sink);
        return true;
    }
    std::vector<std::thread> threads;
    for (size_t w = 0; w + 1 < workers.size(); ++w)
        threads.emplace_back(work, std::ref(*spool), std::cref(d), std::cref(path),
                             std::cref(settings), std::cref(workers[w]));
    const bool ok = join(*spool, d, path, settings, here, sink, why);
    {
        const std::lock_guard<std::mutex> lock(spool->mutex);
        spool->quit = spool->abandoned = true;
        spool->changed.notify_all();
    }
    for (std::thread& t : threads) t.join();
    return ok;
}
