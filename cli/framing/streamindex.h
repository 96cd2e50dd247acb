// An index of a stream built as its bytes pass the reader, so that a place in it is found
// without reading the file again: the recent bytes (ByteRing), and checkpoints from which
// a Finder placed there finds what one carried from the start of the file finds. Most
// checkpoints come from a cheap look at the bytes: where "8=" follows a SOH, a message
// begins, and from one such start to the next, lines and characters are counted, as long
// as nothing a Finder would decide otherwise lies between (a line break, a "8=" after
// anything but a letter, digit or SOH, a message whose delimiter is no SOH, a long
// stretch). There a Finder reads the bytes itself until such a start comes again.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "bytering.h"
#include "finder.h"
#include "kxutil/kxbytesource.h"

// Feeds a Finder units of a byte source, UTF-16 in the order given.
template <typename Unit>
class UnitFeed {
  public:
    UnitFeed(KXByteSource& bytes, bool msbFirst) : bytes_(bytes), msbFirst_(msbFirst) {}
    // Feeds finder the units up to `unit`, or up to the end of a message when asked; false
    // when the bytes ended or failed first.
    bool feed(Finder<Unit>& finder, int64_t unit, bool toMessageEnd = false);
    Unit unitAt(const unsigned char* bytes) const {
        if constexpr (sizeof(Unit) == 1) {
            return bytes[0];
        } else {
            return static_cast<Unit>(msbFirst_ ? bytes[0] << 8 | bytes[1]
                                               : bytes[1] << 8 | bytes[0]);
        }
    }
    KXByteSource& bytes() { return bytes_; }

  private:
    KXByteSource& bytes_;
    bool msbFirst_;
    std::vector<unsigned char> read_;
    std::vector<Unit> units_;
};

struct IndexSizes {
    // Bytes held (a power of two): a place far enough behind the reader to lie before
    // them is found by its offset only.
    int32_t held = 1 << 22;
    // Checkpoints are kept at least this many units apart: a place is found by a Finder
    // fed at most this far, and a message.
    int64_t gap = 1 << 14;
};

template <typename Unit>
class StreamIndex {
  public:
    // ahead: the data, read past what was seen (the input, or a look that drops nothing).
    // UTF-16 is read in the byte order given; the first `byteOrderMark` units are no
    // characters.
    StreamIndex(KXByteSource& ahead, bool msbFirst, int64_t byteOrderMark, IndexSizes sizes = {});
    StreamIndex(const StreamIndex&) = delete;
    StreamIndex& operator=(const StreamIndex&) = delete;

    bool msbFirst() const { return msbFirst_; }
    int64_t byteOrderMark() const { return byteOrderMark_; }
    // Called before held bytes are dropped, to place what may point at them.
    void onDrop(std::function<void()> hook) { onDrop_ = std::move(hook); }
    // Bytes [offset, offset + count) read; those seen before are not taken again.
    void see(int64_t offset, const unsigned char* bytes, size_t count);
    // The data as held, and past what was seen as `ahead` reads it: whole reads up to the
    // end of the data; -1 for bytes no longer held.
    KXByteSource& bytes() { return held_; }
    // The first byte still held.
    int64_t heldFrom() const { return ring_.start(); }
    // Sets finder to the last checkpoint at or before `unit` when that lies after `after`;
    // false when there is none.
    bool resume(int64_t unit, int64_t after, Finder<Unit>& finder) const;

  private:
    // Where a message begins, after a SOH.
    struct Start {
        int64_t offset = 0;  // unit
        int64_t line = 0;
        int64_t column = 0;
        int64_t messagesBefore = 0;
    };
    struct Checkpoint {
        Start at;                                    // only its offset, with a finder
        std::shared_ptr<const Finder<Unit>> finder;  // the finder there, if not at a Start
    };
    class Held : public KXByteSource {
      public:
        explicit Held(StreamIndex& index) : index_(index) {}
        int32_t readAt(int64_t offset, void* buffer, int32_t count) override;

      private:
        StreamIndex& index_;
    };

    // Indexes units [next_, next_ + count).
    void index(const Unit* units, size_t count);
    // Fast: a look from message start to message start; the units taken before a Finder
    // takes over.
    size_t look(const Unit* units, size_t count);
    // One unit at `at`: false when a Finder must decide from there.
    bool lookAt(char16_t u, int64_t at);
    // A message begins at `at`, after a SOH.
    void messageStarts(int64_t at);
    // Slow: a Finder over the units; the units taken.
    size_t find(const Unit* units, size_t count);
    // The finder takes over from the last message start, up to unit `at`.
    void slowFrom(int64_t at);
    // Keeps a checkpoint when the last one kept is far enough behind.
    bool farFromLast(int64_t offset) const;

    KXByteSource& ahead_;
    IndexSizes sizes_;
    // A look over a message longer than this hands over to a Finder, while the message's
    // start is still held.
    int64_t span_;
    bool msbFirst_;
    int64_t byteOrderMark_;
    ByteRing ring_;
    Held held_{*this};
    UnitFeed<Unit> feed_;
    std::function<void()> onDrop_;
    int32_t oddByte_ = -1;  // the first byte of a UTF-16 unit whose second is to come
    std::vector<Unit> units_;
    int64_t next_;       // the unit to index next
    bool lost_ = false;  // bytes were skipped: nothing more is indexed
    bool fast_ = false;
    // Fast: the message being looked at, units before next_ that start no character, the
    // two units before next_, its delimiter still to see.
    Start start_;
    int64_t nonStarts_ = 0;
    char16_t before1_ = 0;
    char16_t before2_ = 0;
    bool delimiterPending_ = false;
    std::vector<Unit> begin_;  // the last BeginString value and SOH looked at whole
    // Slow.
    Finder<Unit> finder_;
    std::deque<Checkpoint> checkpoints_;
};

extern template class UnitFeed<unsigned char>;
extern template class UnitFeed<char16_t>;
extern template class StreamIndex<unsigned char>;
extern template class StreamIndex<char16_t>;
