/*
 * Serves one message at a time from a Window that a Finder scans, as a byte source a validator
 * reads at byte offsets, and maps those offsets back to places in the file. Three cursors follow
 * the message: base_ at the first unit still held, served_ where reads stand, and located_ at the
 * last place located. step() moves a cursor one presented unit, skipping line wraps and counting a
 * delimiter as one SOH, so file offsets, columns and lines stay in agreement. scanMore() drives
 * the Finder and the Window and drops units only as far as needed() allows. next() must come
 * before readAt(), locate() and held(), and skipRest() closes the message.
 */
#include "messagesource.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Characters of a field shown with a finding; a longer one is cut.
constexpr size_t kFieldShown = 64;

}  // namespace

template <typename Unit>
MessageSource<Unit>::MessageSource(Window<Unit>& window, Finder<Unit>& finder)
    : window_(window), finder_(finder) {}

template <typename Unit>
bool MessageSource<Unit>::next() {
    // Cleared first so that scanning towards the next start keeps only what may become its prefix.
    reading_ = false;
    while (!nextStarted_)
        if (!scanMore(true)) return false;
    nextStarted_ = false;
    const int64_t previousEnd = std::max<int64_t>(message_.end, 0);
    message_ = finder_.message();
    // Still held: between messages the window keeps kPrefixKept units.
    int64_t from = message_.start;
    // The prefix never reaches into the previous message, below what the window holds, or more
    // than kPrefixKept units back.
    const int64_t lowest = std::max({previousEnd, window_.start(), message_.start - kPrefixKept});
    // Walks back column - 1 characters, counting only units that start one. Example: a message at
    // column 25 takes back all 24 characters of a time stamp before it.
    for (int64_t characters = 0; from > lowest && characters < message_.column - 1;) {
        --from;
        if (startsCharacter(*window_.at(from))) ++characters;
    }
    prefix_.assign(window_.at(from), static_cast<size_t>(message_.start - from));
    // All three cursors restart at the message's first unit, with presented offset 0.
    base_ = served_ = located_ = {message_.start, 0, message_.column, message_.line};
    reading_ = true;
    return true;
}

template <typename Unit>
void MessageSource<Unit>::scanAhead(int64_t units) {
    while (message_.end < 0 && finder_.offset() - message_.start < units && scanMore(true)) {
    }
}

template <typename Unit>
void MessageSource<Unit>::skipRest() {
    reading_ = false;
    while (message_.end < 0 && scanMore(true)) {
    }
}

template <typename Unit>
bool MessageSource<Unit>::scanMore(bool mayDrop) {
    if (done_) return false;
    const int64_t from = finder_.offset();
    // Units the window holds but the finder has not scanned are scanned first; more is read only
    // when none are left.
    if (from < window_.end()) {
        finder_.scan(window_.at(from), static_cast<size_t>(window_.end() - from));
    } else {
        // Before reading more, units no reader needs are released so that the window has room.
        if (mayDrop) keepFrom(needed());
        // A successful fill returns without noting events; the next call scans the new units.
        if (window_.fill()) return true;
        // The end of the data, or reading failed: what was read is judged as it stands.
        finder_.finish();
        done_ = true;
    }
    noteEvents();
    return true;
}

template <typename Unit>
void MessageSource<Unit>::noteEvents() {
    // The finder's view replaces message_ only while it has the same message number, and the ended
    // form wins since it carries the end.
    if (finder_.ended() && finder_.endedMessage().number == message_.number) {
        message_ = finder_.endedMessage();
    } else if (finder_.message().number == message_.number) {
        message_ = finder_.message();  // its header fields as far as they are known
    }
    if (finder_.started()) nextStarted_ = true;
}

template <typename Unit>
int64_t MessageSource<Unit>::needed() const {
    // Between messages only what may be the next one's prefix, and its "8", is kept.
    if (!reading_) return finder_.offset() - 1 - kPrefixKept;
    // While reading, a reader within kBackMargin of the start may still go back to it. Further on,
    // only the last kBackMargin units before served_ stay, and never anything before base_.
    if (served_.original - message_.start <= kBackMargin) return message_.start;
    return std::max(base_.original, served_.original - kBackMargin);
}

template <typename Unit>
void MessageSource<Unit>::keepFrom(int64_t unit) {
    // base_ moves by step() so that its line, column and presented offset stay right as units go.
    if (reading_ && unit > base_.original) {
        // Findings about what is dropped are located while it is still here.
        if (onDrop_) onDrop_();
        while (base_.original < unit && step(base_) >= 0) {
        }
        // When step() ran out of units, base_ stopped short and the release stops there too.
        unit = std::min(unit, base_.original);
    }
    window_.release(unit);
}

template <typename Unit>
int32_t MessageSource<Unit>::delimiterAt(int64_t unit) const {
    return message_.delimiter.at(window_.at(unit), static_cast<size_t>(limit() - unit));
}

template <typename Unit>
void MessageSource<Unit>::skipWrap(Cursor& c) const {
    const int64_t end = limit();
    // Only a message joined over lines has wraps; the indentation is counted back to its line
    // break so the column becomes 1 plus its width.
    if (!message_.joined || c.original >= end) return;
    const int32_t n = wrapAt(window_.at(c.original), static_cast<size_t>(end - c.original));
    if (n == 0) return;
    const int64_t next = c.original + n;
    int64_t indent = 0;
    while (*window_.at(next - indent - 1) != u'\n') ++indent;
    c.original = next;
    c.column = 1 + indent;
    ++c.line;
}

template <typename Unit>
int32_t MessageSource<Unit>::step(Cursor& c) {
    skipWrap(c);
    if (c.original >= limit()) return -1;
    const int32_t n = delimiterAt(c.original);
    const Unit u = *window_.at(c.original);
    // A delimiter of several units, such as SOH written as text, moves the column by its length
    // but is presented as one unit. A unit that starts no character adds no column.
    c.column += n > 1 ? n : startsCharacter(u) ? 1 : 0;  // SOH as text is ASCII
    c.original += n > 0 ? n : 1;
    ++c.presented;
    return n > 0 ? Delimiter::kSoh : u;
}

template <typename Unit>
bool MessageSource<Unit>::walk(Cursor& c, int64_t to, bool mayDrop) {
    while (c.presented < to) {
        if (step(c) >= 0) continue;
        // At the limit the cursor waits on more scanning, unless the message has ended or the text
        // has.
        if (message_.end >= 0 || !scanMore(mayDrop)) return false;
    }
    return true;
}

template <typename Unit>
int32_t MessageSource<Unit>::readAt(int64_t offset, void* buffer, int32_t count) {
    constexpr int64_t kUnit = sizeof(Unit);
    if (!reading_ || offset < 0 || count < 0 || offset % kUnit != 0) return -1;
    const int64_t at = offset / kUnit;
    if (at < base_.presented) return -1;  // further back than any reader goes
    if (at != served_.presented) {
        // Going back restarts from base_ and going forward from served_, so reads in order cost
        // one walk between them.
        Cursor c = at > served_.presented ? served_ : base_;
        // A walk that meets the message's end gives 0, the end of this source; a failed read gives
        // -1.
        if (!walk(c, at, true)) return window_.failed() ? -1 : 0;
        served_ = c;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    // UTF-16 is written least significant byte first whatever the input's order, since the window
    // holds unit values.
    const auto put = [out](int64_t i, char16_t c) {
        if constexpr (kUnit == 1) {
            out[i] = static_cast<unsigned char>(c);
        } else {
            out[2 * i] = static_cast<unsigned char>(c & 0xFF);
            out[2 * i + 1] = static_cast<unsigned char>(c >> 8);
        }
    };
    const int64_t room = count / kUnit;
    int64_t done = 0;
    while (done < room) {
        const Delimiter& d = message_.delimiter;
        // A text delimiter or a joined message changes how many file units a presented unit takes,
        // so those are stepped one at a time.
        if (d.text != Delimiter::Text::None || message_.joined) {
            const int32_t u = step(served_);
            if (u >= 0) {
                put(done++, static_cast<char16_t>(u));
            } else if (message_.end >= 0 || !scanMore(true)) {
                break;
            }
            continue;
        }
        const int64_t end = limit();
        if (served_.original >= end) {
            if (message_.end >= 0 || !scanMore(true)) break;
            continue;
        }
        // One unit for one: a run at a time.
        const int64_t n = std::min(end - served_.original, room - done);
        const Unit* units = window_.at(served_.original);
        const auto delimiter = static_cast<Unit>(d.known() ? d.unit : Delimiter::kSoh);
        if constexpr (kUnit == 1) {
            unsigned char* run = out + done;
            std::memcpy(run, units, static_cast<size_t>(n));
            if (delimiter != Delimiter::kSoh)
                std::replace(run, run + n, delimiter, static_cast<Unit>(Delimiter::kSoh));
        } else {
            for (int64_t i = 0; i < n; ++i)
                put(done + i, units[i] == delimiter ? Delimiter::kSoh : units[i]);
        }
        served_.original += n;
        served_.presented += n;
        done += n;
    }
    if (done == 0 && window_.failed() && message_.end >= window_.end()) return -1;
    return static_cast<int32_t>(done * kUnit);
}

template <typename Unit>
Location MessageSource<Unit>::locate(int64_t position) {
    constexpr int64_t kUnit = sizeof(Unit);
    Location where;
    where.message = message_.number;
    where.line = message_.line;
    const int64_t at = position / kUnit;
    // A place before base_ can no longer be walked to; its offset is taken as that many units past
    // the message start.
    if (at < base_.presented) {
        // Only a field longer than the back margin began before what is held.
        where.offset = (message_.start + at) * kUnit;
        return where;
    }
    // located_ is reused when it lies between base_ and the place, so places asked for in order
    // walk only the stretch between them.
    Cursor c = located_.presented <= at && located_.presented >= base_.presented ? located_ : base_;
    // Locating walks with mayDrop false, so it never drops units a reader may still go back to.
    if (walk(c, at, false)) {
        located_ = c;
        // A field that begins a line is on that line: what follows the place is scanned.
        while (c.original >= limit() && message_.end < 0 && scanMore(false)) {
        }
        skipWrap(c);
    }
    // A place past the last unit, or at the message's end, is reported as the message's end with
    // its start column.
    if (c.presented < at || (message_.end >= 0 && c.original >= message_.end)) {
        // The reader stood at the end of the message: the finding concerns the message.
        where.atEnd = true;
        where.offset = message_.start * kUnit;
        where.column = message_.column;
        return where;
    }
    where.offset = c.original * kUnit;
    where.line = c.line;
    where.column = c.column;
    // The field as the validator reads it.
    std::basic_string<Unit> field;
    // Up to kFieldShown + 1 units are collected so that a longer field is known to be cut. Wraps
    // inside the field are skipped, and collection stops at a delimiter.
    for (Cursor f = c; field.size() <= kFieldShown;) {
        skipWrap(f);
        if (f.original >= limit()) {
            if (message_.end >= 0 || !scanMore(false)) break;
            continue;
        }
        if (delimiterAt(f.original) > 0) break;
        field += *window_.at(f.original++);
    }
    const bool cut = field.size() > kFieldShown;
    where.field = printable(field.data(), std::min(field.size(), kFieldShown)) + (cut ? "..." : "");
    return where;
}

template <typename Unit>
std::basic_string_view<Unit> MessageSource<Unit>::held(int64_t units) {
    // Empty outside a message, or once the message's first unit has been dropped.
    if (!reading_ || base_.original > message_.start) return {};
    // Scanning here passes mayDrop false, so the view still starts at the message's first unit.
    while (message_.end < 0 && limit() - message_.start < units && scanMore(false)) {
    }
    const int64_t end = std::min(limit(), message_.start + units);
    return std::basic_string_view<Unit>(window_.at(message_.start),
                                        static_cast<size_t>(end - message_.start));
}

template class MessageSource<unsigned char>;
template class MessageSource<char16_t>;
