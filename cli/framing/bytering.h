// The last bytes of a stream, in a circle: appending past its capacity drops the oldest.
// Its memory grows with what it holds, up to the capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteRing {
  public:
    // capacity: a power of two.
    explicit ByteRing(int32_t capacity) : capacity_(static_cast<size_t>(capacity)) {}

    // The stream's bytes [start(), end()) are held.
    int64_t start() const { return start_; }
    int64_t end() const { return end_; }
    // Bytes that continue the stream at end(); the oldest go when there is no room.
    void append(const unsigned char* bytes, size_t count);
    // Up to count held bytes from offset into out: how many; -1 when offset is not held
    // (0 at end()).
    int32_t copy(int64_t offset, unsigned char* out, int32_t count) const;

  private:
    // Room for `count` bytes, up to the capacity.
    void grow(size_t count);
    // Bytes at stream offset `offset`, wrapped around the circle.
    void put(int64_t offset, const unsigned char* bytes, size_t count);

    size_t capacity_;
    std::vector<unsigned char> bytes_;  // a power of two in size
    int64_t start_ = 0;
    int64_t end_ = 0;
};
