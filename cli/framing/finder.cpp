#include "finder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fieldrun.h"
#include "location.h"

namespace {

inline bool isAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// What a BeginString value is made of; the first other unit after it is the delimiter. A
// NUL is none either: it would read as a delimiter not known.
inline bool isBeginStringUnit(char16_t c) {
    return isAlnum(c) || c == u'.' || c == u'=' || c == 0;
}

// What may come before a comment's ";" on its line, as a validator of a stream skips it.
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

template <typename Unit>
int64_t countCharacters(const Unit* units, size_t count) {
    int64_t n = 0;
    for (size_t i = 0; i < count; ++i) n += startsCharacter(units[i]) ? 1 : 0;
    return n;
}

// The length of the run of units from units[0] that holds no stop, line feed or carriage
// return, and the characters it holds. 16 bytes at a time where SSE2 is: most of a
// message is values.
template <typename Unit>
size_t valueRun(const Unit* units, size_t count, Unit stop, int64_t& characters) {
    size_t j = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(Unit) == 1) {
        const __m128i stops = _mm_set1_epi8(static_cast<char>(stop));
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
        for (; j + 16 <= count; j += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + j));
            const auto ends = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, stops), _mm_cmpeq_epi8(v, lf)),
                             _mm_cmpeq_epi8(v, cr))));
            // Continuation bytes are rare in FIX: counted unit by unit where they are.
            const bool ascii =
                _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))) == 0;  // 80-BF
            if (ends != 0) {
                const auto n = static_cast<size_t>(__builtin_ctz(ends));
                characters += ascii ? static_cast<int64_t>(n) : countCharacters(units + j, n);
                return j + n;
            }
            characters += ascii ? 16 : countCharacters(units + j, 16);
        }
    }
#endif
    const size_t from = j;
    while (j < count && units[j] != stop && units[j] != u'\n' && units[j] != u'\r') ++j;
    characters += countCharacters(units + from, j - from);
    return j;
}

// SOH written as text, by Delimiter::Text.
constexpr std::u16string_view kTexts[] = {u"", u"^A", u"\\x01", u"\\001", u"<SOH>", u"[SOH]"};

}  // namespace

std::u16string_view Delimiter::spelling() const {
    if (text != Text::None) return kTexts[static_cast<int>(text)];
    return known() ? std::u16string_view(&unit, 1) : std::u16string_view();
}

std::string Delimiter::name() const {
    if (unit == kSoh || unit == 0) return "SOH";
    const std::u16string_view s = spelling();
    return printable(s.data(), s.size());
}

Delimiter::Text Delimiter::textStarting(char16_t first, char16_t second) {
    for (int t = 1; t < static_cast<int>(std::size(kTexts)); ++t)
        if (kTexts[t][0] == first && kTexts[t][1] == second) return static_cast<Text>(t);
    return Text::None;
}

bool Delimiter::parse(const std::string& text, Delimiter& out) {
    if (text == "SOH" || text == "\x01") {
        out = {kSoh};
        return true;
    }
    for (int t = 1; t < static_cast<int>(std::size(kTexts)); ++t) {
        if (std::equal(text.begin(), text.end(), kTexts[t].begin(), kTexts[t].end())) {
            out = {kTexts[t][0], static_cast<Text>(t)};
            return true;
        }
    }
    if (text.size() != 1) return false;
    const auto c = static_cast<unsigned char>(text[0]);
    // A delimiter cannot be part of a tag, "=", a line break or a non-ASCII byte.
    if (c >= 0x80 || c == '=' || c == '\n' || c == '\r' || (c >= '0' && c <= '9')) return false;
    out = {c};
    return true;
}

template <typename Unit>
size_t Finder<Unit>::scan(const Unit* units, size_t count) {
    ended_ = started_ = false;
    size_t i = 0;
    while (i < count) {
        if (held_ == Held::None)
            i += capture_ == nullptr ? skipPlain(units + i, count - i)
                                     : skipCaptured(units + i, count - i);
        if (i == count) break;
        step(units[i++]);
        if (ended_ || started_) break;
    }
    return i;
}

template <typename Unit>
void Finder<Unit>::finish() {
    ended_ = started_ = false;
    if (finished_) return;
    finished_ = true;
    endedClean_ = held_ == Held::None && state_ == State::Text && (column_ == 1 || lineHasMessage_);
    if (held_ == Held::Wrap) {
        endMessage(heldFrom_);  // no line follows to join
    } else if (held_ == Held::Delimiter && deciding_) {
        found({matching_.unit});
    }
    held_ = Held::None;
    if (state_ != State::Text) {
        current_.cutByEnd = !checkSum_;  // a last CheckSum without its SOH is whole
        endMessage(offset_);
    }
    if (column_ > 1 && !lineHasMessage_) ++passedOver_;
}

template <typename Unit>
void Finder<Unit>::resumeAt(int64_t offset, int64_t line, int64_t column, int64_t messagesBefore) {
    *this = Finder(given_);
    offset_ = offset;
    line_ = line;
    column_ = column;
    lineStart_ = false;
    current_.number = messagesBefore;
}

// What needs no decision unit by unit: text up to a possible "8" or a line break, and in a
// message the common run of values, one-unit delimiters, tags of digits and their "=".
template <typename Unit>
size_t Finder<Unit>::skipPlain(const Unit* units, size_t count) {
    size_t i = 0;
    if (state_ == State::Text) {
        if (lineStart_) return 0;  // a comment's ";" is looked for unit by unit
        if (comment_) {
            while (i < count && units[i] != u'\n') ++i;
        } else {
            while (i < count && units[i] != u'8' && units[i] != u'\n') ++i;
            if (i > 0) afterAlnum_ = isAlnum(units[i - 1]);
        }
        column_ += countCharacters(units, i);
        offset_ += static_cast<int64_t>(i);
        return i;
    }
    const Delimiter& d = current_.delimiter;
    if (!d.known()) return 0;
    const auto stop = static_cast<Unit>(d.unit);
    // The place in locals while the loop runs: as far as the compiler knows, a unit read
    // may alias any member.
    int64_t offset = offset_, column = column_;
    while (i < count) {
        if (state_ == State::Value) {
            if (capture_ != nullptr) break;
            const size_t j = i + valueRun(units + i, count - i, stop, column);
            offset += static_cast<int64_t>(j - i);
            i = j;
            if (i == count || d.text != Delimiter::Text::None || units[i] != stop || checkSum_)
                break;
            fieldEnds(offset + 1, column + 1);
        } else {
            int32_t tag = tag_, length = tagLength_;
            if (length == 0 && d.text == Delimiter::Text::None) {
                const size_t n = skipFields(units + i, count - i, stop, offset, column);
                if (n > 0) {
                    i += n;
                    continue;
                }
            }
            size_t j = i;
            // A field's first "8" may begin a BeginString: left to the unit-by-unit step.
            if (length == 0 && fieldIndex_ > 0 && units[j] == u'8') break;
            // Past nine digits the tag is no number (-1), and stays none.
            for (unsigned digit; j < count && (digit = units[j] - u'0') <= 9; ++j) {
                tag = length < 9 ? tag * 10 + static_cast<int32_t>(digit) : -1;
                if (length < 10) ++length;
            }
            tag_ = tag;
            tagLength_ = length;
            offset += static_cast<int64_t>(j - i);
            column += static_cast<int64_t>(j - i);
            i = j;
            if (i == count || units[i] != u'=') break;
            valueBegins();
        }
        ++offset;
        ++column;
        ++i;
    }
    offset_ = offset;
    column_ = column;
    return i;
}

// The run of a captured value that needs no decision unit by unit, taken into the capture:
// the BeginString's units up to what may be its delimiter, or a value up to its delimiter
// or a line break.
template <typename Unit>
size_t Finder<Unit>::skipCaptured(const Unit* units, size_t count) {
    const Delimiter& d = current_.delimiter;
    size_t n = 0;
    int64_t columns = 0;
    if (d.known()) {
        n = valueRun(units, count, static_cast<Unit>(d.unit), columns);
    } else {  // ASCII: a unit a column
        while (n < count && isBeginStringUnit(units[n])) ++n;
        columns = static_cast<int64_t>(n);
    }
    const auto room = static_cast<size_t>(Captured::kCapacity - capture_->length);
    for (size_t k = 0; k < std::min(n, room); ++k) capture_->units[capture_->length++] = units[k];
    offset_ += static_cast<int64_t>(n);
    column_ += columns;
    return n;
}

// Whole fields from a field's start, 64 units at a time, as long as none needs the step:
// fields without a line break in them, ended by a one-unit delimiter. Returns the units
// taken; the place moves in offset and column. Only fields after the BeginString are
// taken, so the field count stays past 0, all that is asked of it.
template <typename Unit>
size_t Finder<Unit>::skipFields(const Unit* units, size_t count, Unit stop, int64_t& offset,
                                int64_t& column) {
    size_t taken = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(Unit) == 1) {
        if (count < fieldrun::kNeeds || fieldrun::needsStep(units)) return 0;
        bool high = false;
        taken = fieldrun::take(units, count, stop, high);
        if (taken > 0) {
            column += high ? countCharacters(units, taken) : static_cast<int64_t>(taken);
            offset += static_cast<int64_t>(taken);
            fieldStart_ = offset;
            fieldColumn_ = column;
        }
    }
#else
    (void)units, (void)count, (void)stop, (void)offset, (void)column;
#endif
    return taken;
}

template <typename Unit>
void Finder<Unit>::step(char16_t c) {
    if (held_ != Held::None && resolveHeld(c)) {
        advance(c);
        return;
    }
    if (state_ == State::Text) {
        text(c);
    } else {
        field(c);
    }
    advance(c);
}

// True when c was taken with the held units; false when c is to be read on its own.
template <typename Unit>
bool Finder<Unit>::resolveHeld(char16_t c) {
    const Held held = held_;
    held_ = Held::None;
    switch (held) {
        case Held::TextEight:
            if (c != u'=') return false;
            startMessage(heldFrom_, candidateColumn_);
            break;
        case Held::FieldEight:
            if (c != u'=') return false;
            // A BeginString inside a message: the message was cut there, and another begins.
            endMessage(fieldStart_);
            startMessage(fieldStart_, fieldColumn_);
            break;
        case Held::CarriageReturn:
            if (c != u'\n') {
                content(u'\r');
                return false;
            }
            lineBreak(offset_ - 1);
            break;
        case Held::Delimiter:
            return resolveDelimiter(c);
        case Held::Wrap:
            return resolveWrap(c);
        case Held::None:
            return false;
    }
    return true;
}

// The held units begin matching_'s text; c is the next unit.
template <typename Unit>
bool Finder<Unit>::resolveDelimiter(char16_t c) {
    if (matching_.text == Delimiter::Text::None)  // deciding: the second unit picks a text
        matching_.text = Delimiter::textStarting(matching_.unit, c);
    const std::u16string_view text = matching_.spelling();
    if (matching_.text != Delimiter::Text::None && c == text[static_cast<size_t>(matched_)]) {
        held_ = Held::Delimiter;
        if (++matched_ < static_cast<int32_t>(text.size())) return true;
        held_ = Held::None;
        if (deciding_) found(matching_);
        fieldEnds(offset_ + 1, column_ + 1);
        return true;
    }
    // Not the text: the held units are content, or after the first the delimiter alone.
    int32_t from = 0;
    if (deciding_) {
        found({matching_.unit});
        const int64_t column = column_ - matched_;  // the held units are ASCII
        fieldEnds(heldFrom_ + 1, column + 1);
        from = 1;
    }
    for (int32_t i = from; i < matched_; ++i) content(text[static_cast<size_t>(i)]);
    return false;
}

// After a line break in a message: a continuation line joins it, blanks then "digits=" that
// are no BeginString; anything else ends it with its line.
template <typename Unit>
bool Finder<Unit>::resolveWrap(char16_t c) {
    held_ = Held::Wrap;
    if (wrapDigits_ == 0 && (c == u' ' || c == u'\t') && wrapIndent_ < kMaxIndent) {
        ++wrapIndent_;
        return true;
    }
    if (c >= u'0' && c <= u'9' && wrapDigits_ < kMaxTag) {
        if (wrapDigits_ == 0) wrapColumn_ = column_;
        wrapTag_[wrapDigits_++] = c;
        return true;
    }
    held_ = Held::None;
    const bool eight = wrapDigits_ == 1 && wrapTag_[0] == u'8';
    const int64_t tagStart = offset_ - wrapDigits_;
    if (c == u'=' && wrapDigits_ > 0 && !eight) {
        lineHasMessage_ = true;
        current_.joined = true;
        if (state_ == State::Tag && tagLength_ == 0) {
            fieldStart_ = tagStart;
            fieldColumn_ = wrapColumn_;
        }
        for (int32_t i = 0; i < wrapDigits_; ++i) content(wrapTag_[i]);
        return false;  // the "=" is read as any other
    }
    endMessage(heldFrom_);
    lineStart_ = wrapDigits_ == 0;
    afterAlnum_ = wrapDigits_ > 0;
    if (eight && c == u'=') {
        startMessage(tagStart, wrapColumn_);
        return true;
    }
    return false;
}

template <typename Unit>
void Finder<Unit>::text(char16_t c) {
    if (c == u'\n') {
        if (!lineHasMessage_) ++passedOver_;
        lineHasMessage_ = false;
        lineStart_ = true;
        comment_ = false;
    } else if (comment_) {
    } else if (lineStart_ && c == u';') {
        comment_ = true;
        lineStart_ = false;
    } else {
        if (!isBlank(c)) lineStart_ = false;
        if (c == u'8' && !afterAlnum_) {
            hold(Held::TextEight);
            candidateColumn_ = column_;
        }
    }
    afterAlnum_ = isAlnum(c);
}

template <typename Unit>
void Finder<Unit>::field(char16_t c) {
    if (c == u'\n') {
        lineBreak(offset_);
        return;
    }
    if (c == u'\r') {
        hold(Held::CarriageReturn);
        return;
    }
    const Delimiter& d = current_.delimiter;
    if (!d.known()) {  // in the BeginString value: the delimiter follows it
        // The delimiter is a whole character: a field after it begins a column further.
        if (isBeginStringUnit(c) || !startsCharacter(static_cast<Unit>(c))) {
            content(c);
        } else if (Delimiter::startsText(c)) {
            hold(Held::Delimiter);
            matching_ = {c};
            matched_ = 1;
            deciding_ = true;
        } else {
            found({c});
            fieldEnds(offset_ + 1, column_ + 1);
        }
        return;
    }
    if (c == d.unit) {
        if (d.text == Delimiter::Text::None) {
            fieldEnds(offset_ + 1, column_ + 1);
        } else {
            hold(Held::Delimiter);
            matching_ = d;
            matched_ = 1;
            deciding_ = false;
        }
        return;
    }
    if (state_ == State::Tag && c == u'=') {
        valueBegins();
        return;
    }
    if (state_ == State::Tag && tagLength_ == 0 && c == u'8' && fieldIndex_ > 0)
        hold(Held::FieldEight);
    content(c);
}

// A line break in a message, its first unit at `at`: the end of a CheckSum's line ends the
// message; otherwise the next line may continue it.
template <typename Unit>
void Finder<Unit>::lineBreak(int64_t at) {
    if (checkSum_) {
        endMessage(at);
        text(u'\n');
        return;
    }
    lineHasMessage_ = false;
    held_ = Held::Wrap;
    heldFrom_ = at;
    wrapIndent_ = 0;
    wrapDigits_ = 0;
}

template <typename Unit>
void Finder<Unit>::found(Delimiter delimiter) {
    current_.delimiter = delimiter;
    if (!first_.known()) first_ = delimiter;
}

// A unit of the field's tag or value.
template <typename Unit>
void Finder<Unit>::content(char16_t c) {
    if (state_ == State::Value) {
        if (capture_ != nullptr && capture_->length < Captured::kCapacity)
            capture_->units[capture_->length++] = c;
        return;
    }
    tag_ = c >= u'0' && c <= u'9' && tag_ >= 0 && tagLength_ < 9 ? tag_ * 10 + (c - u'0') : -1;
    if (tagLength_ < 10) ++tagLength_;
}

template <typename Unit>
void Finder<Unit>::valueBegins() {
    state_ = State::Value;
    checkSum_ = tag_ == 10 && tagLength_ == 2;
    capture_ = nullptr;
    if (tag_ == 35 && tagLength_ == 2 && current_.msgType.length == 0) {
        capture_ = &current_.msgType;
    } else if (tag_ == 1128 && tagLength_ == 4 && current_.applVerId.length == 0) {
        capture_ = &current_.applVerId;
    }
}

template <typename Unit>
void Finder<Unit>::fieldEnds(int64_t next, int64_t nextColumn) {
    capture_ = nullptr;
    if (checkSum_) {
        endMessage(next);
        return;
    }
    state_ = State::Tag;
    ++fieldIndex_;
    tag_ = 0;
    tagLength_ = 0;
    fieldStart_ = next;
    fieldColumn_ = nextColumn;
}

template <typename Unit>
void Finder<Unit>::startMessage(int64_t start, int64_t column) {
    MessageInfo next;
    next.number = current_.number + 1;
    next.start = start;
    next.line = line_;
    next.column = column;
    next.delimiter = given_;
    current_ = next;
    started_ = true;
    lineHasMessage_ = true;
    lineStart_ = false;
    state_ = State::Value;
    fieldIndex_ = 0;
    tag_ = 8;
    tagLength_ = 1;
    checkSum_ = false;
    fieldStart_ = start;
    fieldColumn_ = column;
    capture_ = &current_.beginString;
}

template <typename Unit>
void Finder<Unit>::endMessage(int64_t end) {
    current_.end = end;
    previous_ = current_;
    ended_ = true;
    state_ = State::Text;
    held_ = Held::None;
    capture_ = nullptr;
    checkSum_ = false;
    afterAlnum_ = false;
}

template <typename Unit>
void Finder<Unit>::advance(char16_t c) {
    ++offset_;
    if (c == u'\n') {
        ++line_;
        column_ = 1;
    } else if (startsCharacter(static_cast<Unit>(c))) {
        ++column_;
    }
}

template class Finder<unsigned char>;
template class Finder<char16_t>;
