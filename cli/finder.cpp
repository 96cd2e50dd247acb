/*
 * Finds FIX messages in a stream of 8-bit or UTF-16 units with a state machine over text, tag and
 * value, holding none of the text. scan sends units through skipPlain, which jumps over runs that
 * need no decision, and through step, which handles one unit at a time. scan stops as soon as a
 * message starts or ends, so the caller can read message() or endedMessage() before later units
 * change them. A unit whose meaning depends on the next one ("8", "\r", "^") waits in held_ until
 * resolveHeld settles it, and this may happen in a later scan call. The first message's
 * BeginString decides the delimiter unless one was given, and finish closes a message still open
 * at the end of the text.
 */
#include "finder.h"

namespace {

// ASCII only: an "8" after a non-ASCII letter can still start a message.
bool isAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// What a BeginString value is made of; the first other unit after it is the delimiter.
bool isBeginStringUnit(char16_t c) {
    return isAlnum(c) || c == u'.';
}

// Counts the units that begin a character, so a UTF-8 sequence or a surrogate pair adds one
// column.
template <typename Unit>
int64_t countCharacters(const Unit* units, size_t count) {
    int64_t n = 0;
    for (size_t i = 0; i < count; ++i) n += startsCharacter(units[i]) ? 1 : 0;
    return n;
}

}  // namespace

// A delimiter not yet known (unit 0) is also named SOH, which is the delimiter field() falls back
// to.
std::string Delimiter::name() const {
    if (caretA) return "^A";
    if (unit == kSoh || unit == 0) return "SOH";
    return std::string(1, static_cast<char>(unit));
}

// Any other single ASCII byte, including letters and "^", becomes a one-unit delimiter; "^A" keeps
// the unit "^" with caretA set, so the finder waits for the "A".
bool Delimiter::parse(const std::string& text, Delimiter& out) {
    if (text == "SOH" || text == "\x01") {
        out = {kSoh, false};
        return true;
    }
    if (text == "^A") {
        out = {u'^', true};
        return true;
    }
    if (text.size() != 1) return false;
    const auto c = static_cast<unsigned char>(text[0]);
    // A delimiter cannot be part of a tag, "=", a line break or a non-ASCII byte.
    if (c >= 0x80 || c == '=' || c == '\n' || c == '\r' || (c >= '0' && c <= '9')) return false;
    out = {c, false};
    return true;
}

template <typename Unit>
size_t Finder<Unit>::scan(const Unit* units, size_t count) {
    // started and ended describe this call only, so they are cleared first.
    ended_ = started_ = false;
    size_t i = 0;
    while (i < count) {
        // The fast path runs only when no unit is held and no value is being captured, because
        // both need every unit to pass through step.
        if (held_ == Held::None && capture_ == nullptr) i += skipPlain(units + i, count - i);
        if (i == count) break;
        step(units[i++]);
        // Stopping at the event lets the caller act on it; the count returned tells where to
        // resume.
        if (ended_ || started_) break;
    }
    return i;
}

template <typename Unit>
void Finder<Unit>::finish() {
    ended_ = started_ = false;
    // A second call only clears the events.
    if (finished_) return;
    finished_ = true;
    // A held unit now has no successor, so it is dropped, and an open message ends at the end of
    // the text.
    held_ = Held::None;
    if (state_ != State::Text) endMessage(offset_);
    // The last line has no "\n" to count it, so it is counted here when it holds a character and
    // no message began on it.
    if (column_ > 1 && !lineHasMessage_) ++passedOver_;
}

// What needs no decision unit by unit: text up to a possible "8" or a line break, and in a
// message the common run of values, one-unit delimiters, tags of digits and their "=".
template <typename Unit>
size_t Finder<Unit>::skipPlain(const Unit* units, size_t count) {
    size_t i = 0;
    if (state_ == State::Text) {
        while (i < count && units[i] != u'8' && units[i] != u'\n') ++i;
        // Remembering whether the run ended in a letter or digit keeps an "8" in "X8=" from being
        // taken as a message start.
        if (i > 0) afterAlnum_ = isAlnum(units[i - 1]);
        column_ += countCharacters(units, i);
        offset_ += static_cast<int64_t>(i);
        return i;
    }
    // Until the first BeginString shows the delimiter, every unit goes through field(), which
    // finds it.
    if (!delimiter_.known()) return 0;
    // With "^A" the stop is "^"; whether that "^" ends a field depends on the next unit, so the
    // loop hands over there.
    const auto stop = static_cast<Unit>(delimiter_.caretA ? u'^' : delimiter_.unit);
    while (i < count) {
        if (state_ == State::Value) {
            if (capture_ != nullptr) break;
            size_t j = i;
            while (j < count && units[j] != stop && units[j] != u'\n' && units[j] != u'\r') ++j;
            column_ += countCharacters(units + i, j - i);
            offset_ += static_cast<int64_t>(j - i);
            i = j;
            // Hands over to step at the end of the units, at a line break, at the "^" of "^A", and
            // at the CheckSum's delimiter, which must end the message and raise ended_.
            if (i == count || delimiter_.caretA || units[i] != stop || checkSum_) break;
            // The delimiter sits at offset_, so the next field begins one unit later; the
            // ++offset_ below steps past the delimiter.
            fieldEnds(offset_ + 1, column_ + 1);
        } else {
            const char16_t c = units[i];
            // In a tag, "=" and digits are taken here; a leading "8" after the first field and any
            // other unit go to step.
            if (c == u'=') {
                valueBegins();
            } else if (c >= u'0' && c <= u'9' &&
                       !(c == u'8' && tagLength_ == 0 && fieldIndex_ > 0)) {
                content(c);
            } else {
                break;
            }
        }
        ++offset_;
        ++column_;
        ++i;
    }
    return i;
}

template <typename Unit>
void Finder<Unit>::step(char16_t c) {
    // A unit that completes the held one has no meaning of its own and only moves the position.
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

// True when c was taken with the held unit; false when c is to be read on its own.
template <typename Unit>
bool Finder<Unit>::resolveHeld(char16_t c) {
    const Held held = held_;
    held_ = Held::None;
    switch (held) {
        case Held::TextEight:
            // Without "=", the held "8" was plain text, and c is read on its own.
            if (c != u'=') return false;
            // The message starts at the held "8", one unit back, at the column saved for it.
            startMessage(candidate_, candidateColumn_);
            break;
        case Held::FieldEight:
            if (c != u'=') return false;
            // A BeginString inside a message: the message was cut there, and another begins.
            endMessage(fieldStart_);
            startMessage(fieldStart_, fieldColumn_);
            break;
        case Held::CarriageReturn:
            if (c != u'\n') {
                // A lone "\r" in a message is field content, and c is read after it.
                content(u'\r');
                return false;
            }
            // "\r\n" ends the message at the "\r", one unit before c; text() then counts the line.
            endMessage(offset_ - 1);
            text(c);
            break;
        case Held::Caret:
            if (c == u'A') {
                caretUndecided_ = false;
                // The field ends after the "A", just as a one-unit delimiter ends after itself.
                fieldEnds(offset_ + 1, column_ + 1);
                break;
            }
            if (caretUndecided_) {  // the first message is separated by "^" alone
                caretUndecided_ = false;
                delimiter_.caretA = false;
                // c already begins the next field, so the field ends at c's own offset.
                fieldEnds(offset_, column_);
            } else {
                content(u'^');
            }
            return false;
        case Held::None:
            return false;
    }
    return true;
}

template <typename Unit>
void Finder<Unit>::text(char16_t c) {
    if (c == u'\n') {
        // A line counts as passed over when it closes without a message having begun on it.
        if (!lineHasMessage_) ++passedOver_;
        lineHasMessage_ = false;
    } else if (c == u'8' && !afterAlnum_) {
        held_ = Held::TextEight;
        candidate_ = offset_;
        candidateColumn_ = column_;
    }
    afterAlnum_ = isAlnum(c);
}

template <typename Unit>
void Finder<Unit>::field(char16_t c) {
    // A "\n" ends the open message at its own offset, and text() counts the line.
    if (c == u'\n') {
        endMessage(offset_);
        text(c);
        return;
    }
    if (c == u'\r') {
        held_ = Held::CarriageReturn;
        return;
    }
    // Only the first BeginString value finds the delimiter, and the first unit that is not a
    // letter, digit or "." decides it. Example: "8=FIX.4.4|9" gives "|"; with "8=FIX.4.4 9" the
    // finder falls back to SOH and the space stays in the value.
    if (state_ == State::Value && !delimiter_.known()) {
        if (isBeginStringUnit(c)) {
            content(c);
            return;
        }
        if (c == u'^') {
            // Whether "^" alone or "^A" separates fields is settled by the next unit in
            // resolveHeld.
            delimiter_ = {u'^', true};
            caretUndecided_ = true;
        } else {
            delimiter_.unit = c == Delimiter::kSoh || c == u'|' || c == u';' ? c : Delimiter::kSoh;
        }
    }
    if (delimiter_.caretA ? c == u'^' : c == delimiter_.unit) {
        if (delimiter_.caretA) {
            held_ = Held::Caret;
        } else {
            fieldEnds(offset_ + 1, column_ + 1);
        }
        return;
    }
    if (state_ == State::Tag && c == u'=') {
        valueBegins();
        return;
    }
    if (state_ == State::Tag && tagLength_ == 0 && c == u'8' && fieldIndex_ > 0)
        held_ = Held::FieldEight;
    content(c);
}

// A unit of the field's tag or value.
template <typename Unit>
void Finder<Unit>::content(char16_t c) {
    // Value units are kept only while a capture is open, and units past kCapacity are dropped, so
    // a MsgType is cut at 32 units.
    if (state_ == State::Value) {
        if (capture_ != nullptr && capture_->length < Captured::kCapacity)
            capture_->units[capture_->length++] = c;
        return;
    }
    // A non-digit, or a digit after nine, turns tag_ into -1 for good, which keeps it within
    // int32. Example: "35" gives 35, and "3a" gives -1.
    tag_ = c >= u'0' && c <= u'9' && tag_ >= 0 && tagLength_ < 9 ? tag_ * 10 + (c - u'0') : -1;
    // tagLength_ stops at 10, yet it still tells "035" (length 3) from "35".
    if (tagLength_ < 10) ++tagLength_;
}

template <typename Unit>
void Finder<Unit>::valueBegins() {
    state_ = State::Value;
    // Checking the length too keeps tags such as "010" or "0035" from being taken for CheckSum or
    // MsgType.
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
    // The CheckSum's delimiter ends the message just past it, and no next field is set up.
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
    // A fresh MessageInfo clears the earlier message's captures and keeps only the running number.
    MessageInfo next;
    next.number = current_.number + 1;
    next.start = start;
    next.line = line_;
    next.column = column;
    current_ = next;
    started_ = true;
    lineHasMessage_ = true;
    // "8=" has already been read, so reading goes on in the BeginString's value, as tag 8 of
    // length 1 in field 0.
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
    // previous_ keeps the ended message for endedMessage(), since the same step may have
    // startMessage replace current_.
    previous_ = current_;
    ended_ = true;
    state_ = State::Text;
    held_ = Held::None;
    capture_ = nullptr;
    // Cleared so that an "8" right after the message can start the next one.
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
