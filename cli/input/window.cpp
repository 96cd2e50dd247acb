/*
 * Keeps a buffer of bytes or UTF-16 units read forward from a byte source. The constructor takes
 * the head already read, fill() appends one chunk at a time, and release() moves start() forward
 * so that a later fill() can drop what lies before it. nextByte_ counts bytes, not units, so it
 * stays the next offset to read in either form.
 */
#include "window.h"

#include <algorithm>

template <typename Unit>
Window<Unit>::Window(KXByteSource& input, const std::string& head, bool msbFirst)
    : input_(input), msbFirst_(msbFirst) {
    append(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    // The head is in the buffer already, so the first read begins after its bytes.
    nextByte_ = static_cast<int64_t>(head.size());
}

template <typename Unit>
void Window<Unit>::release(int64_t unit) {
    // Clamped to end(): releasing past the buffered units only empties the window, and a point at
    // or before start() changes nothing.
    const int64_t to = std::min(unit, end());
    if (to <= start_) return;
    first_ += static_cast<size_t>(to - start_);
    start_ = to;
}

template <typename Unit>
bool Window<Unit>::fill() {
    if (atEnd_ || failed_) return false;
    // Drop what was released once it is most of the buffer: each unit moves once at most.
    if (first_ > 0 && first_ >= units_.size() / 2) {
        units_.erase(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
    const size_t before = units_.size();
    // Loops because a one-byte read of UTF-16 only keeps the odd byte and adds no unit, which
    // would otherwise look like no progress.
    while (units_.size() == before) {
        chunk_.resize(kChunk);
        const int32_t n = input_.readAt(nextByte_, chunk_.data(), kChunk);
        if (n <= 0) {
            (n == 0 ? atEnd_ : failed_) = true;
            return false;
        }
        nextByte_ += n;
        append(chunk_.data(), static_cast<size_t>(n));
    }
    return true;
}

template <typename Unit>
void Window<Unit>::append(const unsigned char* bytes, size_t count) {
    if constexpr (sizeof(Unit) == 1) {
        units_.insert(units_.end(), bytes, bytes + count);
    } else {
        size_t i = 0;
        // A byte left over from the last chunk pairs with this chunk's first byte; with msbFirst
        // false, 0x41 then 0x00 make the unit 0x0041.
        if (oddByte_ >= 0 && count > 0) {
            const auto first = static_cast<unsigned char>(oddByte_);
            units_.push_back(
                static_cast<char16_t>(msbFirst_ ? first << 8 | bytes[0] : bytes[0] << 8 | first));
            oddByte_ = -1;
            i = 1;
        }
        for (; i + 1 < count; i += 2)
            units_.push_back(static_cast<char16_t>(msbFirst_ ? bytes[i] << 8 | bytes[i + 1]
                                                             : bytes[i + 1] << 8 | bytes[i]));
        if (i < count) oddByte_ = bytes[i];
    }
}

template class Window<unsigned char>;
template class Window<char16_t>;
