/*
 * Keeps the last bytes of a stream in a vector used as a ring whose size is a power of two, so a
 * stream offset maps to a slot by masking. append grows the vector when needed, writes through put
 * and moves start_ up, so at most the vector's size in bytes stays held; copy reads bytes back by
 * stream offset.
 */
#include "bytering.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies bytes that are seldom read again: past the caches where it can, so that they keep
// what the reader works on.
void store(unsigned char* to, const unsigned char* from, size_t count) {
    if (count == 0) return;
#if defined(__SSE2__)
    // Bytes up to the target's next 16-byte boundary go by memcpy so that the streaming stores are
    // aligned; for example, with to % 16 == 5 the head is 11 bytes.
    const size_t head = std::min(count, (16 - reinterpret_cast<uintptr_t>(to) % 16) % 16);
    std::memcpy(to, from, head);
    size_t i = head;
    for (; i + 16 <= count; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    std::memcpy(to + i, from + i, count - i);
    // The fence orders the weakly ordered streaming stores before any store that follows it.
    _mm_sfence();
#else
    std::memcpy(to, from, count);
#endif
}

}  // namespace

void ByteRing::grow(size_t count) {
    // Starts at 4096 bytes and doubles until count fits or the capacity is reached; a ring that is
    // already large enough is left as it is.
    size_t size = std::max<size_t>(bytes_.size(), 1 << 12);
    while (size < count && size < capacity_) size *= 2;
    size = std::min(size, capacity_);
    if (size <= bytes_.size()) return;
    // Slots depend on the ring's size, so the held bytes are copied out and put back at their
    // offsets in the larger ring.
    std::vector<unsigned char> held(static_cast<size_t>(end_ - start_));
    copy(start_, held.data(), static_cast<int32_t>(held.size()));
    bytes_.assign(size, 0);
    put(start_, held.data(), held.size());
}

void ByteRing::put(int64_t offset, const unsigned char* bytes, size_t count) {
    const auto size = bytes_.size();
    // Example: offset 5000 in a 4096-byte ring lands at 904, and a write that runs past the end
    // wraps to slot 0.
    const size_t at = static_cast<size_t>(offset) & (size - 1);
    const size_t first = std::min(count, size - at);
    store(bytes_.data() + at, bytes, first);
    store(bytes_.data(), bytes + first, count - first);
}

void ByteRing::append(const unsigned char* bytes, size_t count) {
    grow(static_cast<size_t>(end_ - start_) + count);
    const auto size = bytes_.size();
    if (count > size) {  // only the last ones fit
        // Skipped bytes still advance end_, so offsets keep matching the stream.
        end_ += static_cast<int64_t>(count - size);
        bytes += count - size;
        count = size;
    }
    put(end_, bytes, count);
    end_ += static_cast<int64_t>(count);
    start_ = std::max(start_, end_ - static_cast<int64_t>(size));
}

int32_t ByteRing::copy(int64_t offset, unsigned char* out, int32_t count) const {
    if (offset < start_ || offset > end_ || count < 0) return -1;
    // Checked before masking, because an empty ring has size 0.
    if (offset == end_) return 0;
    const auto n = static_cast<size_t>(std::min<int64_t>(count, end_ - offset));
    const auto size = bytes_.size();
    const size_t at = static_cast<size_t>(offset) & (size - 1);
    const size_t first = std::min(n, size - at);
    std::memcpy(out, bytes_.data() + at, first);
    std::memcpy(out + first, bytes_.data(), n - first);
    return static_cast<int32_t>(n);
}
