#include "streamsource.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <size_t N>
int64_t occurrences(const unsigned char* bytes, size_t count, const unsigned char* pattern) {
    int64_t n = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Every byte of a stream passes here: 16 places at a time, each compared with the
    // pattern's bytes in turn.
    __m128i wanted[N];
    for (size_t k = 0; k < N; ++k) wanted[k] = _mm_set1_epi8(static_cast<char>(pattern[k]));
    for (; i + 16 + N - 1 <= count; i += 16) {
        __m128i hits = _mm_set1_epi8(-1);
        for (size_t k = 0; k < N; ++k) {
            const auto* at = reinterpret_cast<const __m128i*>(bytes + i + k);
            hits = _mm_and_si128(hits, _mm_cmpeq_epi8(_mm_loadu_si128(at), wanted[k]));
        }
        // Hits are a message apart: counted one by one, without a popcount instruction.
        for (auto m = static_cast<unsigned>(_mm_movemask_epi8(hits)); m != 0; m &= m - 1) ++n;
    }
#endif
    for (; i + N <= count; ++i) {
        bool match = true;
        for (size_t k = 0; k < N; ++k) match &= bytes[i + k] == pattern[k];
        n += match ? 1 : 0;
    }
    return n;
}

int64_t occurrences(const unsigned char* bytes, size_t count, const unsigned char* pattern,
                    size_t length) {
    return length == 3 ? occurrences<3>(bytes, count, pattern)
                       : occurrences<6>(bytes, count, pattern);
}

}  // namespace

MessageCounter::MessageCounter(bool utf16, bool msbFirst, Meter* meter) : meter_(meter) {
    const unsigned char text[3] = {1, '8', '='};
    length_ = utf16 ? 6 : 3;
    for (size_t i = 0; i < 3; ++i) {
        if (utf16) {
            pattern_[2 * i] = msbFirst ? 0 : text[i];
            pattern_[2 * i + 1] = msbFirst ? text[i] : 0;
        } else {
            pattern_[i] = text[i];
        }
    }
}

void MessageCounter::see(int64_t offset, const unsigned char* bytes, size_t count) {
    if (offset + static_cast<int64_t>(count) <= seen_) return;
    if (offset > seen_) tailLength_ = 0;  // a gap: nothing joins across it
    const size_t skip = offset < seen_ ? static_cast<size_t>(seen_ - offset) : 0;
    bytes += skip;
    count -= skip;
    // Occurrences that begin in the tail and end in the new bytes; the tail is shorter
    // than the pattern, so none lies in it alone.
    unsigned char joint[10];
    const size_t lead = std::min(count, length_ - 1);
    std::memcpy(joint, tail_, tailLength_);
    std::memcpy(joint + tailLength_, bytes, lead);
    count_ += occurrences(joint, tailLength_ + lead, pattern_, length_);
    count_ += occurrences(bytes, count, pattern_, length_);
    // What the next bytes may complete.
    if (count >= length_ - 1) {
        tailLength_ = length_ - 1;
        std::memcpy(tail_, bytes + count - tailLength_, tailLength_);
    } else {
        const size_t total = tailLength_ + count;
        std::memcpy(joint + tailLength_, bytes, count);
        tailLength_ = std::min(total, length_ - 1);
        std::memcpy(tail_, joint + total - tailLength_, tailLength_);
    }
    seen_ = offset + static_cast<int64_t>(skip + count);
    if (meter_ != nullptr) meter_->at(seen_, count_);
}

int32_t FileStreamSource::readAt(int64_t offset, void* buffer, int32_t count) {
    const int32_t n = input_.readAt(offset, buffer, count);
    if (n > 0) seen_(offset, static_cast<const unsigned char*>(buffer), static_cast<size_t>(n));
    return n;
}

int32_t HistorySource::readAt(int64_t offset, void* buffer, int32_t count) {
    return copy(offset, buffer, count, true);
}

int32_t HistorySource::copy(int64_t offset, void* buffer, int32_t count, bool mayDrop) {
    if (offset < window_.start() || count < 0) return -1;
    // A look may have read ahead already, even to the end of the data.
    while (offset >= window_.end()) {
        const int64_t dropTo = furthest_ - kBackMargin;
        if (mayDrop && dropTo > window_.start()) window_.release(dropTo);
        if (!window_.fill()) return window_.failed() ? -1 : 0;
    }
    // A look is whole up to the end of the data: it reads on, and drops nothing.
    while (!mayDrop && window_.end() - offset < count && window_.fill()) {
    }
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, window_.end() - offset));
    std::memcpy(buffer, window_.at(offset), static_cast<size_t>(n));
    if (mayDrop) {
        // The copy: what is told of them may read ahead, and the window move.
        seen_(offset, static_cast<const unsigned char*>(buffer), static_cast<size_t>(n));
        furthest_ = std::max(furthest_, offset + n);
    }
    return n;
}
