// Locates byte offsets of a file that a validator reads whole: a finder carried over the
// held bytes up to each place from the index's last checkpoint before it, and never back.
// Places must come in increasing order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "finder.h"
#include "location.h"
#include "streamindex.h"

template <typename Unit>
class StreamLocator {
  public:
    explicit StreamLocator(StreamIndex<Unit>& index);

    // endOfData: the byte offset where the data ends, or -1 when not known yet. A place
    // whose bytes are no longer held (far behind the reader) has its offset only.
    Location locate(int64_t position, int64_t endOfData);
    // The last place located lies inside a message.
    bool inMessage() const { return finder_.inMessage(); }
    // The message of the last place located (number 0 when none), and its units from its
    // start, at most `units` of them.
    const MessageInfo& message() const { return located_; }
    std::basic_string<Unit> messageText(int64_t units);

  private:
    StreamIndex<Unit>& index_;
    UnitFeed<Unit> feed_;
    Finder<Unit> finder_;
    MessageInfo located_;  // the message of the last place located
    std::vector<unsigned char> read_;
};

extern template class StreamLocator<unsigned char>;
extern template class StreamLocator<char16_t>;
