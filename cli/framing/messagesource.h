// The messages of a text, one at a time, as a byte source a validator reads by name:
// exactly the message's units, its delimiter presented as SOH (SOH written as text as one
// SOH), without the line breaks and indentation of the lines it was joined over, UTF-16
// least significant byte first. A message streams from the input while it is read: what
// the reader can no longer go back to is dropped, so a message of any length is never
// held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "finder.h"
#include "kxutil/kxbytesource.h"
#include "location.h"
#include "window.h"

template <typename Unit>
class MessageSource : public KXByteSource {
  public:
    // How far back of the furthest unit served a reader may go again.
    static constexpr int64_t kBackMargin = int64_t{1} << 20;
    // Units of the line before a message kept as its prefix (a log's time stamp).
    static constexpr int64_t kPrefixKept = 256;

    MessageSource(Window<Unit>& window, Finder<Unit>& finder);

    // Moves to the next message; false when the text holds no more.
    bool next();
    // Scans the current message up to its end, or up to `units` past its start, so that
    // its header fields are known.
    void scanAhead(int64_t units);
    // Reads past what is left of the current message.
    void skipRest();
    const MessageInfo& message() const { return message_; }
    // The text before the current message on its line, after any message that ended there:
    // its last kPrefixKept units at most.
    const std::basic_string<Unit>& prefix() const { return prefix_; }
    // Called before units the reader has passed are dropped, while they can still be
    // located.
    void onDrop(std::function<void()> hook) { onDrop_ = std::move(hook); }

    int32_t readAt(int64_t offset, void* buffer, int32_t count) override;
    // Where a byte offset of the presented message lies in the file. Places asked for in
    // order cost one walk over the message between them.
    Location locate(int64_t position);
    // Before skipRest(): the message's units as the file holds them, from its start, at most
    // `units` of them; empty when its start is no longer held. Nothing is dropped to read
    // them.
    std::basic_string<Unit> text(int64_t units) {
        const std::basic_string_view<Unit> view = held(units);
        return view.empty() ? std::basic_string<Unit>() : std::basic_string<Unit>(view);
    }
    // The same units where the window holds them: valid until the source reads on.
    std::basic_string_view<Unit> held(int64_t units);

  private:
    // A place in the message: its unit offset in the file, its offset in the presented
    // message (in units), its column and line.
    struct Cursor {
        int64_t original;
        int64_t presented;
        int64_t column;
        int64_t line;
    };

    // Scans what the window holds, reading more when it holds nothing new; false when the
    // text has ended.
    bool scanMore(bool mayDrop);
    void noteEvents();
    int64_t limit() const { return message_.end >= 0 ? message_.end : finder_.committed(); }
    // Moves c over one presented unit of the message and answers it; -1 when none is there
    // yet.
    int32_t step(Cursor& c);
    // Moves c past a line break that joins the message's lines, and its indentation.
    void skipWrap(Cursor& c) const;
    // Units of the delimiter that begins at `unit`: 0 when none does.
    int32_t delimiterAt(int64_t unit) const;
    int64_t needed() const;
    // Moves c to presented offset `to`, scanning as needed; false when the message ends first.
    bool walk(Cursor& c, int64_t to, bool mayDrop);
    void keepFrom(int64_t unit);

    Window<Unit>& window_;
    Finder<Unit>& finder_;
    MessageInfo message_;
    bool nextStarted_ = false;  // the finder has already met the next message's start
    bool reading_ = false;      // between next() and skipRest()
    bool done_ = false;         // the text has ended
    Cursor base_{};             // the first unit of the message still held
    Cursor served_{};           // where the last read ended
    Cursor located_{};          // the last place located
    std::function<void()> onDrop_;
    std::basic_string<Unit> prefix_;
};

extern template class MessageSource<unsigned char>;
extern template class MessageSource<char16_t>;
