// The fields of a source, one at a time, as views into the file proxy's window.
//
// A field is a tag, "=", a value and the separator. The tag is every character before the
// first "=" (separators included), read as its first kMaxTagLength characters when it is
// longer; the value runs from that "=" to the next separator, with every further "="
// dropped. See fixprsr/README.md for how the window is read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "fixprsr/scan.h"
#include "kxutil/kxfileproxy.h"
#include "schema/tagtext.h"

template <typename Char>
class FieldCursor {
  public:
    using View = std::basic_string_view<Char>;
    static constexpr int32_t kMaxTagLength = 1024;
    // Characters of one field the window holds at most. A longer field is read on past
    // its start: its value keeps this many characters, and the reader stands after them.
    static constexpr int32_t kMaxHeld = 1 << 20;

    struct Field {
        View tag;  // empty at the end of the data, or when the field begins with "="
        View value;
        int64_t valueLength = 0;  // the whole value's, which value may fall short of
        TagWord word = 0;         // tagWord of tag
    };

    // Stands on the field at the proxy's read position.
    FieldCursor(KXFileProxy& proxy, Char separator) : proxy_(proxy), separator_(separator) {
        refresh();
        sumFrom_ = pos_;
        parse();
    }
    FieldCursor(const FieldCursor&) = delete;
    FieldCursor& operator=(const FieldCursor&) = delete;
    ~FieldCursor() { sync(); }

    // The field the cursor stands on; its views hold until the cursor moves.
    const Field& current() const { return field_; }
    // On to the next field, past the current one and its separator.
    void advance() {
        step();
        parse();
    }
    // Past the current field without reading on, for a reader that goes no further: the
    // proxy is left there, and the cursor is not used again.
    void leave() {
        step();
        sync();
    }
    // Puts the proxy's read position at the current field, where a host looks for the
    // field a finding is about.
    void sync() {
        proxy_.consume(static_cast<size_t>(pos_ - synced_));
        synced_ = pos_;
    }
    // The sum of the codes of every character passed since the last call.
    int64_t takeSum() {
        const int64_t total = pending_ + static_cast<int64_t>(scan::sum(sumFrom_, pos_));
        pending_ = 0;
        sumFrom_ = pos_;
        return total;
    }

  private:
    static constexpr Char kEquals = Char('=');

    void step() {
        pending_ += held_;
        held_ = 0;
        pos_ += length_;
        stops_ = nextStops_;
    }

    void refresh() {
        const View window = proxy_.window<Char>();
        pos_ = synced_ = window.data();
        end_ = window.data() + window.size();
        stops_ = 0;  // no block: the window may have moved
    }
    // More of the source into the window; what lies behind the read position may go, so
    // its sum is taken into `into` first.
    bool more(int64_t& into) {
        into += static_cast<int64_t>(scan::sum(sumFrom_, pos_));
        sync();
        const bool filled = proxy_.fill();
        refresh();
        sumFrom_ = pos_;
        return filled;
    }
    // The first stop ("=" or separator) at or after offset, growing the window for it up
    // to `limit` characters; the window's size when there is none.
    int64_t stopFrom(int64_t offset, int64_t limit) {
        for (;;) {
            const Char* stop = scan::findStop(pos_ + offset, end_, separator_);
            if (stop < end_) return stop - pos_;
            offset = end_ - pos_;
            if (offset >= limit || !more(pending_)) return offset;
        }
    }

    // Most fields lie whole in the window, with one "=" and a short tag: their two stops
    // are the next two of the block's, taken in turn, so that going from field to field
    // waits on nothing but clearing two bits.
    void parse() {
        uint64_t stops = stops_;
        if ((stops & (stops - 1)) == 0) stops = loadBlock();  // fewer than two stops ahead
        const uint64_t rest = stops & (stops - 1);
        if (rest != 0) {
            const Char* equals = block_ + __builtin_ctzll(stops);
            const Char* stop = block_ + __builtin_ctzll(rest);
            if (*equals == kEquals && *stop == separator_ && equals - pos_ <= kMaxTagLength) {
                field_.tag = View(pos_, static_cast<size_t>(equals - pos_));
                field_.word = wordAt(pos_, field_.tag.size());
                field_.value = View(equals + 1, static_cast<size_t>(stop - equals - 1));
                field_.valueLength = static_cast<int64_t>(field_.value.size());
                length_ = stop + 1 - pos_;
                nextStops_ = rest & (rest - 1);
                return;
            }
        }
        nextStops_ = 0;
        parseAny();
    }
    // The stops of the 64 characters from the read position within the window.
    uint64_t loadBlock() {
        block_ = pos_;
        if (pos_ == end_) return stops_ = 0;  // an empty window may have no storage at all
        stops_ = scan::stopMask(pos_, separator_);
        if (end_ - pos_ < 64) stops_ &= (uint64_t{1} << (end_ - pos_)) - 1;
        return stops_;
    }
    // tagWord of the n characters at p, which the window pads: for bytes, in one load.
    static TagWord wordAt(const Char* p, size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if constexpr (sizeof(Char) == 1) {
            if (n - 1 >= 7) return 0;
            uint64_t bytes;
            std::memcpy(&bytes, p, sizeof bytes);
            return (bytes & ((uint64_t{1} << (8 * n)) - 1)) | (TagWord{n} << 56);
        }
#endif
        return tagWord(View(p, n));
    }
    void parseAny();
    void readLongField(int64_t equals);
    // The value from offset to end, every "=" dropped, kept in valueScratch_.
    View withoutEquals(int64_t offset, int64_t end);

    KXFileProxy& proxy_;
    const Char separator_;
    const Char* pos_ = nullptr;     // the current field's start
    const Char* end_ = nullptr;     // the window's end
    const Char* synced_ = nullptr;  // the proxy's read position
    const Char* sumFrom_ = nullptr;
    // The stops ahead of the current field among the 64 characters from block_, bit 0 for
    // block_ itself; those after the current field.
    const Char* block_ = nullptr;
    uint64_t stops_ = 0;
    uint64_t nextStops_ = 0;
    int64_t pending_ = 0;  // sum of characters passed that the window no longer holds
    int64_t held_ = 0;     // sum of the current field's characters the window let go of
    int64_t length_ = 0;   // characters from pos_ to the next field
    Field field_;
    std::vector<Char> tagScratch_;
    std::vector<Char> valueScratch_;
};

// Calls f with a cursor over the proxy in its character width.
template <typename F>
void withCursor(KXFileProxy& proxy, char16_t separator, F f) {
    if (proxy.unitSize() == 1) {
        FieldCursor<char> cursor(proxy, static_cast<char>(separator));
        f(cursor);
    } else {
        FieldCursor<char16_t> cursor(proxy, separator);
        f(cursor);
    }
}

template <typename Char>
void FieldCursor<Char>::parseAny() {
    field_ = Field();
    // The tag: up to the first "=", separators included.
    int64_t equals = 0;
    for (;;) {
        equals = stopFrom(equals, kMaxHeld);
        if (equals >= end_ - pos_ || pos_[equals] == kEquals) break;
        ++equals;
    }
    const bool hasEquals = equals < end_ - pos_;
    if (!hasEquals && equals >= kMaxHeld) return readLongField(-1);
    // The value: up to the separator, "=" left out.
    int64_t stop = equals + 1;
    bool equalsInValue = false;
    if (hasEquals) {
        for (;;) {
            stop = stopFrom(stop, kMaxHeld);
            if (stop >= end_ - pos_ || pos_[stop] == separator_) break;
            equalsInValue = true;
            ++stop;
        }
        if (stop >= kMaxHeld && stop >= end_ - pos_) return readLongField(equals);
    } else {
        stop = equals;
    }
    const bool hasSeparator = stop < end_ - pos_;
    field_.tag = View(pos_, static_cast<size_t>(std::min<int64_t>(equals, kMaxTagLength)));
    field_.word = tagWord(field_.tag);
    if (hasEquals) {
        field_.value = equalsInValue
                           ? withoutEquals(equals + 1, stop)
                           : View(pos_ + equals + 1, static_cast<size_t>(stop - equals - 1));
    }
    field_.valueLength = static_cast<int64_t>(field_.value.size());
    length_ = hasSeparator ? stop + 1 : stop;
}

template <typename Char>
std::basic_string_view<Char> FieldCursor<Char>::withoutEquals(int64_t offset, int64_t end) {
    valueScratch_.clear();
    std::remove_copy(pos_ + offset, pos_ + end, std::back_inserter(valueScratch_), kEquals);
    return View(valueScratch_.data(), valueScratch_.size());
}

// A field the window cannot hold: its tag and the start of its value are kept aside while
// the rest is read past, counted and summed. equals is where the tag's "=" stands, or -1
// when the window holds none.
template <typename Char>
void FieldCursor<Char>::readLongField(int64_t equals) {
    pending_ += static_cast<int64_t>(scan::sum(sumFrom_, pos_));  // what came before the field
    sumFrom_ = pos_;
    bool inValue = equals >= 0;
    tagScratch_.assign(pos_,
                       pos_ + std::min<int64_t>(inValue ? equals : end_ - pos_, kMaxTagLength));
    valueScratch_.clear();
    int64_t valueLength = 0;
    const Char* p = pos_ + (inValue ? equals + 1 : end_ - pos_);
    for (;;) {
        // Before the tag's "=" only "=" stops; in the value, "=" is dropped.
        const Char* stop = scan::findStop(p, end_, inValue ? separator_ : kEquals);
        if (inValue) {
            const auto room = static_cast<size_t>(kMaxHeld) -
                              std::min(valueScratch_.size(), static_cast<size_t>(kMaxHeld));
            valueScratch_.insert(valueScratch_.end(), p,
                                 p + std::min(static_cast<size_t>(stop - p), room));
            valueLength += stop - p;
        }
        if (stop < end_) {
            if (inValue && *stop == separator_) {
                length_ = stop + 1 - pos_;
                break;
            }
            inValue = true;
            p = stop + 1;
            continue;
        }
        // Let go of what was looked at, its sum kept as the field's, and read on.
        pos_ = end_;
        if (!more(held_)) {
            length_ = 0;
            break;
        }
        p = pos_;
    }
    field_.tag = View(tagScratch_.data(), tagScratch_.size());
    field_.word = tagWord(field_.tag);
    field_.value = View(valueScratch_.data(), valueScratch_.size());
    field_.valueLength = valueLength;
}
