// Sources for the stream framing, where a validator reads the whole file as it is: a
// regular file read straight through, or a forward-only input with the recent past kept
// for the reader to go back to. Both tell what passes (to count messages, to index).
#pragma once

#include <cstdint>
#include <functional>

#include "input.h"
#include "progress.h"
#include "window.h"

// Counts the messages of an SOH stream as its bytes pass: every SOH "8=" begins one. A
// meter is told the bytes seen and the count.
class MessageCounter {
  public:
    MessageCounter(bool utf16, bool msbFirst, Meter* meter = nullptr);
    // Bytes [offset, offset + count) of the stream; bytes seen before are not counted again.
    void see(int64_t offset, const unsigned char* bytes, size_t count);
    int64_t count() const { return count_; }

  private:
    unsigned char pattern_[6];
    size_t length_;
    unsigned char tail_[5] = {};  // the last length_ - 1 bytes seen
    size_t tailLength_ = 0;
    int64_t seen_ = 0;
    int64_t count_ = 0;
    Meter* meter_;
};

// Told of the bytes a reader reads as they pass: [offset, offset + count).
using Seen = std::function<void(int64_t offset, const unsigned char* bytes, size_t count)>;

// A regular file, read where the reader asks.
class FileStreamSource : public KXByteSource {
  public:
    FileStreamSource(Input& input, Seen seen) : input_(input), seen_(std::move(seen)) {}
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override;

  private:
    Input& input_;
    Seen seen_;
};

// A forward-only input: what lies more than kBackMargin behind the furthest byte read is
// dropped.
class HistorySource : public KXByteSource {
  public:
    static constexpr int64_t kBackMargin = int64_t{1} << 20;

    HistorySource(Window<unsigned char>& window, Seen seen)
        : window_(window), seen_(std::move(seen)), peek_(*this) {}
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override;
    // The same bytes, read without dropping any, and all of them up to the end of the data
    // (fewer only where a read fails): for a look past what the reader has read.
    KXByteSource& peek() { return peek_; }

  private:
    class Peek : public KXByteSource {
      public:
        explicit Peek(HistorySource& history) : history_(history) {}
        int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
            return history_.copy(offset, buffer, count, false);
        }

      private:
        HistorySource& history_;
    };

    int32_t copy(int64_t offset, void* buffer, int32_t count, bool mayDrop);

    Window<unsigned char>& window_;
    Seen seen_;
    Peek peek_;
    int64_t furthest_ = 0;
};
