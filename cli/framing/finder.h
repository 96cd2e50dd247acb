// Finds FIX messages in text as it streams past, without holding it: where each message
// begins and ends, its BeginString, MsgType and ApplVerID, the delimiter between fields,
// and lines and columns as editors count them. docs/reading-files.md has the rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How fields are separated: one unit, or SOH written as text ("^A", "\x01", "\001",
// "<SOH>", "[SOH]"), units that stand for one SOH.
struct Delimiter {
    static constexpr char16_t kSoh = 1;
    enum class Text : uint8_t { None, CaretA, Hex, Octal, Angle, Bracket };

    char16_t unit = 0;  // the delimiter, or the first unit of its text; 0: not known yet
    Text text = Text::None;

    bool known() const { return unit != 0; }
    bool isSoh() const { return unit == kSoh; }
    // Its units as the file holds them; empty when not known.
    std::u16string_view spelling() const;
    // "SOH", the text ("^A", "<SOH>"...) or the character.
    std::string name() const;
    // The text whose first two units are these; None when none.
    static Text textStarting(char16_t first, char16_t second);
    // c may begin SOH written as text.
    static bool startsText(char16_t c) { return c == u'^' || c == u'\\' || c == u'<' || c == u'['; }
    // Units of this delimiter that begin at units[0], of `count` held: 0 when it does not.
    template <typename Unit>
    int32_t at(const Unit* units, size_t count) const {
        const std::u16string_view s = spelling();
        if (s.empty() || count < s.size()) return 0;
        for (size_t i = 0; i < s.size(); ++i)
            if (units[i] != static_cast<Unit>(s[i])) return 0;
        return static_cast<int32_t>(s.size());
    }
    // From the command line: one of those names, or any one character that can separate
    // fields. False when text names none.
    static bool parse(const std::string& text, Delimiter& out);
};

// The line break and indentation that join a message's line to the next one, at units[0]
// of `count` held ("\n" or "\r\n", then spaces and tabs): their units, 0 when none.
template <typename Unit>
int32_t wrapAt(const Unit* units, size_t count) {
    size_t i = count > 1 && units[0] == u'\r' && units[1] == u'\n' ? 1 : 0;
    if (i >= count || units[i] != u'\n') return 0;
    for (++i; i < count && (units[i] == u' ' || units[i] == u'\t');) ++i;
    return static_cast<int32_t>(i);
}

// Not a UTF-8 continuation byte, not a UTF-16 low surrogate: the unit starts a character
// as editors count them.
template <typename Unit>
bool startsCharacter(Unit c) {
    if constexpr (sizeof(Unit) == 1) {
        return (c & 0xC0) != 0x80;
    } else {
        return (c & 0xFC00) != 0xDC00;
    }
}

// Short text taken from a message, cut at kCapacity units.
struct Captured {
    static constexpr int kCapacity = 32;
    char16_t units[kCapacity] = {};
    int length = 0;

    std::u16string_view view() const { return {units, static_cast<size_t>(length)}; }
};

struct MessageInfo {
    int64_t number = 0;  // 1-based, in the order found
    int64_t start = -1;  // unit offset of its "8"
    int64_t end = -1;    // unit offset after its last unit; -1 while it goes on
    int64_t line = 0;    // of its start, 1-based
    int64_t column = 0;  // of its start, 1-based, in characters
    Captured beginString;
    Captured msgType;       // its first field 35
    Captured applVerId;     // its first field 1128
    Delimiter delimiter;    // unknown until found after its BeginString value
    bool joined = false;    // it goes on over more than one line
    bool cutByEnd = false;  // the data ended inside it, before its CheckSum field ended
};

// Unit is unsigned char for 8-bit text (UTF-8 or Latin-1; columns count UTF-8 characters)
// or char16_t for UTF-16 text in the machine's byte order.
template <typename Unit>
class Finder {
  public:
    // A delimiter given holds for every message; else each message's is found after its
    // BeginString value.
    explicit Finder(Delimiter delimiter = {}) : given_(delimiter), first_(delimiter) {}

    // Takes units that continue the text at offset() until a message starts or ends;
    // returns how many it took. started() and ended() tell what happened.
    size_t scan(const Unit* units, size_t count);
    // The end of the text: a message still open ends here.
    void finish();
    // Once finished: the text ended outside every message, with nothing left undecided,
    // on a line where a message began (or at a line's start). Text read after it, fed to a
    // finder resumed here, is found, numbered and placed as if read on.
    bool endedClean() const { return endedClean_; }
    // A leading byte-order mark: taken, but no character of the first line.
    void skipByteOrderMark(int64_t units) { offset_ += units; }
    // Stands as a finder fed the text up to `offset` stands when "8=" begins message
    // `messagesBefore + 1` there, after a SOH: a finder fed from here on places and numbers
    // as that one does (lines passed over aside).
    void resumeAt(int64_t offset, int64_t line, int64_t column, int64_t messagesBefore);

    // During the last scan or finish: a message ended (endedMessage()), a message started
    // (message()). Both happen at once when a message begins where the last one was cut.
    bool ended() const { return ended_; }
    bool started() const { return started_; }
    const MessageInfo& endedMessage() const { return previous_; }
    const MessageInfo& message() const { return current_; }
    bool inMessage() const { return state_ != State::Text; }
    // Units of the open message that are surely its own: units whose meaning the next ones
    // decide ("\r", a field's "8", SOH written as text, a line break) are held back.
    int64_t committed() const { return held_ != Held::None ? heldFrom_ : offset_; }

    int64_t offset() const { return offset_; }
    int64_t line() const { return line_; }
    int64_t column() const { return column_; }
    int64_t messages() const { return current_.number; }
    // Lines on which no message begins, the last line counted only when not empty.
    int64_t linesPassedOver() const { return passedOver_; }
    // The delimiter given, else the first one found; unknown until then.
    const Delimiter& delimiter() const { return first_; }
    // Where the field being read began (unit offset, column); meaningful in a message.
    int64_t fieldStart() const { return fieldStart_; }
    int64_t fieldColumn() const { return fieldColumn_; }

  private:
    enum class State { Text, Tag, Value };
    // Units whose meaning the next ones decide.
    enum class Held { None, TextEight, FieldEight, CarriageReturn, Delimiter, Wrap };
    // A continuation line begins with at most this many blanks and tag digits.
    static constexpr int32_t kMaxIndent = 64;
    static constexpr int32_t kMaxTag = 10;

    void step(char16_t c);
    bool resolveHeld(char16_t c);
    bool resolveDelimiter(char16_t c);
    bool resolveWrap(char16_t c);
    void hold(Held held) {
        held_ = held;
        heldFrom_ = offset_;
    }
    void text(char16_t c);
    void field(char16_t c);
    void lineBreak(int64_t at);
    void found(Delimiter delimiter);
    void content(char16_t c);
    void valueBegins();
    void fieldEnds(int64_t next, int64_t nextColumn);
    void startMessage(int64_t start, int64_t column);
    void endMessage(int64_t end);
    void advance(char16_t c);
    size_t skipPlain(const Unit* units, size_t count);
    size_t skipCaptured(const Unit* units, size_t count);
    size_t skipFields(const Unit* units, size_t count, Unit stop, int64_t& offset, int64_t& column);

    Delimiter given_;
    Delimiter first_;
    State state_ = State::Text;
    Held held_ = Held::None;
    int64_t heldFrom_ = 0;  // offset of the first unit held
    // Held::Delimiter: the text the held units begin, and how many of its units they are.
    // Deciding: the message's delimiter is not known; the text is a guess, else its first unit.
    Delimiter matching_;
    int32_t matched_ = 0;
    bool deciding_ = false;
    // Held::Wrap: blanks and tag digits after a line break in a message.
    int32_t wrapIndent_ = 0;
    int32_t wrapDigits_ = 0;
    int64_t wrapColumn_ = 0;  // of the first digit
    char16_t wrapTag_[kMaxTag] = {};
    int64_t offset_ = 0;
    int64_t line_ = 1;
    int64_t column_ = 1;
    int64_t passedOver_ = 0;
    bool lineHasMessage_ = false;
    bool lineStart_ = true;    // only blanks so far on this line, out of a message
    bool comment_ = false;     // a line whose first other unit is ";"
    bool afterAlnum_ = false;  // the unit before is a letter or digit
    // The column of a "8" in text that "=" would make a message's start.
    int64_t candidateColumn_ = 0;
    // The field being read.
    int64_t fieldStart_ = 0;
    int64_t fieldColumn_ = 0;
    int32_t fieldIndex_ = 0;
    int32_t tag_ = 0;  // -1 when not a number
    int32_t tagLength_ = 0;
    bool checkSum_ = false;
    Captured* capture_ = nullptr;
    bool ended_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool endedClean_ = false;
    MessageInfo current_;
    MessageInfo previous_;
};

extern template class Finder<unsigned char>;
extern template class Finder<char16_t>;
