// The fields of a source, one at a time, as views into the file proxy's window.
//
// A field is a tag, "=", a value and the separator. The tag is every character before the
// first "=" (separators included), read as its first kMaxTagLength characters when it is
// longer; the value runs from that "=" to the next separator, with every further "="
// dropped. The proxy's read position is the start of the current field, so that a host
// learns from it where a finding about the field is. See fixprsr/README.md.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "fixprsr/bytetag.h"
#include "fixprsr/scan.h"
#include "kxutil/kxfileproxy.h"
#include "schema/tagtext.h"

template <typename Char>
class FieldCursor {
  public:
    using View = std::basic_string_view<Char>;
    static constexpr int32_t kMaxTagLength = 1024;
    // Characters of one field the window holds at most. A longer field is read on past
    // its start, so its value keeps this many characters and the reader stands after it.
    static constexpr int32_t kMaxHeld = 1 << 20;

    struct Field {
        View tag;  // empty at the end of the data, or when the field begins with "="
        View value;
        int64_t valueLength = 0;  // the whole value's, which value may fall short of
        int32_t number = -1;      // tagNumber of tag
    };

    FieldCursor(KXFileProxy& proxy, Char separator) : proxy_(proxy), separator_(separator) {
        refresh();
        sumFrom_ = pos_;
    }
    FieldCursor(const FieldCursor&) = delete;
    FieldCursor& operator=(const FieldCursor&) = delete;

    const Field& current() {
        if (!parsed_) parse();
        return field_;
    }
    // On to the next field, past the current one and its separator.
    void advance() {
        if (!parsed_) parse();
        proxy_.consume(static_cast<size_t>(length_));
        pos_ += length_;
        length_ = 0;
        parsed_ = false;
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

    void refresh() {
        const View window = proxy_.window<Char>();
        pos_ = window.data();
        end_ = window.data() + window.size();
        blockStart_ = end_;  // no block: the window may have moved
        blockStops_ = 0;
    }
    // More of the source into the window; what lies behind the read position may go, so
    // its sum is taken first.
    bool more() {
        pending_ += static_cast<int64_t>(scan::sum(sumFrom_, pos_));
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
            if (offset >= limit || !more()) return offset;
        }
    }

    // Most fields lie whole in the window, with one "=" and a short tag: found through the
    // stops of the block they start in.
    void parse() {
        parsed_ = true;
        const Char* equals = nextStop(pos_);
        if (equals < end_ && *equals == kEquals && equals - pos_ <= kMaxTagLength) {
            const Char* stop = nextStop(equals + 1);
            if (stop < end_ && *stop == separator_) {
                field_.tag = View(pos_, static_cast<size_t>(equals - pos_));
                field_.number = number(pos_, field_.tag.size());
                field_.value = View(equals + 1, static_cast<size_t>(stop - equals - 1));
                field_.valueLength = static_cast<int64_t>(field_.value.size());
                length_ = stop + 1 - pos_;
                return;
            }
        }
        parseAny();
    }
    // The first stop at or after p in the window (end_ when none), through the stop mask
    // of 64 characters that holds p, which is kept for the fields that follow.
    const Char* nextStop(const Char* p) {
        for (;;) {
            if (p < blockStart_ || p >= blockStart_ + 64) loadBlock(p);
            const uint64_t later = blockStops_ >> (p - blockStart_);
            if (later != 0) return p + __builtin_ctzll(later);
            if (blockStart_ + 64 >= end_) return end_;
            p = blockStart_ + 64;
        }
    }
    void loadBlock(const Char* p) {
        blockStart_ = p;
        blockStops_ = scan::stopMask(p, separator_);
        if (end_ - p < 64) blockStops_ &= (uint64_t{1} << (end_ - p)) - 1;
    }
    // tagNumber of the n characters at p, which the window pads.
    static int32_t number(const Char* p, size_t n) {
        if constexpr (sizeof(Char) == 1) {
            return byteTagNumber(p, n);
        } else {
            return tagNumber(View(p, n));
        }
    }
    void parseAny();
    void readLongField(int64_t equals);
    // The value from offset to end, every "=" dropped, kept in scratch_.
    View withoutEquals(int64_t offset, int64_t end);

    KXFileProxy& proxy_;
    const Char separator_;
    const Char* pos_ = nullptr;  // the current field's start: the proxy's read position
    const Char* end_ = nullptr;  // the window's end
    const Char* sumFrom_ = nullptr;
    const Char* blockStart_ = nullptr;  // the 64 characters whose stops blockStops_ holds
    uint64_t blockStops_ = 0;
    int64_t pending_ = 0;  // sum of characters passed that the window no longer holds
    bool parsed_ = false;
    int64_t length_ = 0;  // characters from pos_ to the next field
    Field field_;
    std::vector<Char> tagScratch_;
    std::vector<Char> valueScratch_;
};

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
    field_.number = tagNumber(field_.tag);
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
        proxy_.consume(static_cast<size_t>(end_ - pos_));
        pos_ = end_;
        if (!more()) {
            length_ = 0;
            break;
        }
        p = pos_;
    }
    field_.tag = View(tagScratch_.data(), tagScratch_.size());
    field_.number = tagNumber(field_.tag);
    field_.value = View(valueScratch_.data(), valueScratch_.size());
    field_.valueLength = valueLength;
}
