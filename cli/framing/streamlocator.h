// Locates byte offsets of a file that a validator read whole: a finder carried from the
// start of the file over the bytes up to each place, only when there is a place to
// locate, and never back. Places must come in increasing order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "finder.h"
#include "kxutil/kxbytesource.h"
#include "location.h"

template <typename Unit>
class StreamLocator {
  public:
    // bytes: the file, readable from the finder's place on. UTF-16 is read in the byte
    // order its mark gives, least significant byte first without one, as validators read
    // it; the mark is no character.
    StreamLocator(KXByteSource& bytes, bool msbFirst, int64_t byteOrderMark);

    // endOfData: the byte offset where the data ends, or -1 when not known yet.
    Location locate(int64_t position, int64_t endOfData);
    // Carries the finder to a byte offset no later than any place still to locate.
    void advanceTo(int64_t position) { feed(finder_, position / int64_t{sizeof(Unit)}); }
    // The last place located lies inside a message.
    bool inMessage() const { return finder_.inMessage(); }
    // The message of the last place located (number 0 when none), and its units from its
    // start, at most `units` of them.
    const MessageInfo& message() const { return located_; }
    std::basic_string<Unit> messageText(int64_t units);

  private:
    // Feeds finder the units up to `unit`, or up to the end of a message when asked; false
    // when the bytes ended or failed first.
    bool feed(Finder<Unit>& finder, int64_t unit, bool toMessageEnd = false);
    // The unit whose bytes begin at `bytes`.
    Unit unitAt(const unsigned char* bytes) const;

    KXByteSource& bytes_;
    bool msbFirst_;
    Finder<Unit> finder_;
    MessageInfo located_;  // the message of the last place located
    std::vector<unsigned char> read_;
    std::vector<Unit> units_;
};

extern template class StreamLocator<unsigned char>;
extern template class StreamLocator<char16_t>;
