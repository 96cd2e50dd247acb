// The units of an input from start() to end(), read forward in chunks. Units before the
// release point are dropped when the buffer needs room, so the memory held is what the
// readers keep plus a chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kxutil/kxbytesource.h"

template <typename Unit>
class Window {
  public:
    static constexpr int32_t kChunk = 1 << 16;  // bytes asked of the input at a time

    // head: the input's first bytes, read already. msbFirst: the byte order of UTF-16.
    Window(KXByteSource& input, const std::string& head, bool msbFirst);

    int64_t start() const { return start_; }
    int64_t end() const { return start_ + static_cast<int64_t>(units_.size() - first_); }
    // start() <= unit < end()
    const Unit* at(int64_t unit) const { return units_.data() + first_ + (unit - start_); }
    // Reads one more chunk: false at the end of the data or when reading failed.
    bool fill();
    bool atEnd() const { return atEnd_; }
    bool failed() const { return failed_; }
    // Byte offset in the input where reading failed or ended.
    int64_t stoppedAt() const { return nextByte_; }
    // Units before `unit` are no longer needed.
    void release(int64_t unit);

  private:
    void append(const unsigned char* bytes, size_t count);

    KXByteSource& input_;
    std::vector<Unit> units_;
    size_t first_ = 0;  // index in units_ of start()
    int64_t start_ = 0;
    int64_t nextByte_ = 0;
    bool msbFirst_;
    int32_t oddByte_ = -1;  // the first byte of a UTF-16 unit whose second is still to come
    bool atEnd_ = false;
    bool failed_ = false;
    std::vector<unsigned char> chunk_;
};

extern template class Window<unsigned char>;
extern template class Window<char16_t>;
