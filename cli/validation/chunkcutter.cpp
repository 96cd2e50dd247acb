/*
 * Cuts bytes read forward from an Input into chunks that end at message starts found by
 * messageEdge. pending_ holds what was read but not yet handed out, beginning with the head. Each
 * next() call appends kRead-byte reads until a cut is known, and take leaves the bytes past the
 * cut in pending_ to open the next chunk.
 */
#include "chunkcutter.h"

#include <algorithm>

#include "messagecuts.h"

namespace {

// The offset of the last message start in bytes[from, end) that follows a CheckSum field,
// or -1.
int64_t lastEdge(const std::vector<unsigned char>& bytes, size_t from, const Delimiter& d) {
    int64_t last = -1;
    // Each step searches on from one past the last edge found, so the result is the latest edge in
    // the range.
    for (size_t at = from; at < bytes.size();) {
        const int64_t edge = messageEdge(bytes.data() + at, bytes.size() - at, d);
        if (edge < 0) break;
        last = static_cast<int64_t>(at) + edge;
        at = static_cast<size_t>(last) + 1;
    }
    return last;
}

}  // namespace

ChunkCutter::ChunkCutter(Input& source, const Delimiter& delimiter, std::string_view head)
    : source_(source),
      delimiter_(delimiter),
      pending_(head.begin(), head.end()),
      offset_(static_cast<int64_t>(head.size())) {}

CutChunk ChunkCutter::next() {
    CutChunk chunk;
    const auto take = [&](size_t end) {
        std::vector<unsigned char> rest;
        rest.reserve(kChunk + kFirstLook + kRead);
        // The bytes past the cut are copied out first; pending_ itself then becomes the chunk, cut
        // down to end, without copying its front.
        rest.assign(pending_.begin() + static_cast<std::ptrdiff_t>(end), pending_.end());
        chunk.bytes = std::move(pending_);
        chunk.bytes.resize(end);
        pending_ = std::move(rest);
        return std::move(chunk);
    };
    if (!started_) {
        started_ = true;
        const int64_t edge = lastEdge(pending_, 0, delimiter_);
        // An edge of 0 would give an empty chunk, so only a later edge cuts here.
        if (edge > 0) return take(static_cast<size_t>(edge));
    }
    for (size_t want = kChunk + kFirstLook;;) {
        const size_t had = pending_.size();
        pending_.resize(had + kRead);
        const int32_t n = source_.readAt(offset_, pending_.data() + had, kRead);
        pending_.resize(had + static_cast<size_t>(std::max(n, 0)));
        offset_ += std::max(n, 0);
        if (n <= 0) {
            if (n < 0) chunk.failure = source_.error();
            chunk.last = true;
            return take(pending_.size());
        }
        if (n < kRead) {
            const int64_t edge =
                lastEdge(pending_, had > kFirstLook ? had - kFirstLook : 0, delimiter_);
            if (edge > 0) return take(static_cast<size_t>(edge));
        }
        if (pending_.size() >= want) {
            const int64_t edge =
                messageEdge(pending_.data() + kChunk, pending_.size() - kChunk, delimiter_);
            if (edge >= 0) return take(kChunk + static_cast<size_t>(edge));
            // Example: with kChunk 524288 and kFirstLook 65536, the first test comes at 589824
            // bytes held; with no edge past 524288, want widens to kChunk + kCutLook, and a second
            // miss sends out everything held.
            if (want > kChunk + kFirstLook) return take(pending_.size());
            want = kChunk + kCutLook;
        }
    }
}
