// Finds FIX messages in text as it streams past, without holding it: where each message
// begins and ends, its BeginString, MsgType and ApplVerID, the delimiter between fields,
// and lines and columns as editors count them. docs/reading-files.md has the rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How fields are separated: one unit, or "^A", two units that stand for one SOH.
struct Delimiter {
    static constexpr char16_t kSoh = 1;
    char16_t unit = 0;  // 0: not known yet; found from the first message
    bool caretA = false;

    bool known() const { return unit != 0; }
    // "SOH", "|", ";", "^" or "^A".
    std::string name() const;
    // From the command line: one of those names, or any one character that can separate
    // fields. False when text names none.
    static bool parse(const std::string& text, Delimiter& out);
};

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
    Captured msgType;    // its first field 35
    Captured applVerId;  // its first field 1128
};

// Unit is unsigned char for 8-bit text (UTF-8 or Latin-1; columns count UTF-8 characters)
// or char16_t for UTF-16 text in the machine's byte order.
template <typename Unit>
class Finder {
  public:
    explicit Finder(Delimiter delimiter = {}) : delimiter_(delimiter) {}

    // Takes units that continue the text at offset() until a message starts or ends;
    // returns how many it took. started() and ended() tell what happened.
    size_t scan(const Unit* units, size_t count);
    // The end of the text: a message still open ends here.
    void finish();
    // A leading byte-order mark: taken, but no character of the first line.
    void skipByteOrderMark(int64_t units) { offset_ += units; }

    // During the last scan or finish: a message ended (endedMessage()), a message started
    // (message()). Both happen at once when a message begins where the last one was cut.
    bool ended() const { return ended_; }
    bool started() const { return started_; }
    const MessageInfo& endedMessage() const { return previous_; }
    const MessageInfo& message() const { return current_; }
    bool inMessage() const { return state_ != State::Text; }
    // Units of the open message that are surely its own: a unit whose meaning the next
    // one decides ("\r", "^", a field's "8") is held back.
    int64_t committed() const { return offset_ - (held_ != Held::None ? 1 : 0); }

    int64_t offset() const { return offset_; }
    int64_t line() const { return line_; }
    int64_t column() const { return column_; }
    int64_t messages() const { return current_.number; }
    // Lines on which no message begins, the last line counted only when not empty.
    int64_t linesPassedOver() const { return passedOver_; }
    const Delimiter& delimiter() const { return delimiter_; }
    // Where the field being read began (unit offset, column); meaningful in a message.
    int64_t fieldStart() const { return fieldStart_; }
    int64_t fieldColumn() const { return fieldColumn_; }

  private:
    enum class State { Text, Tag, Value };
    // A unit whose meaning the next one decides.
    enum class Held { None, TextEight, FieldEight, CarriageReturn, Caret };

    void step(char16_t c);
    bool resolveHeld(char16_t c);
    void text(char16_t c);
    void field(char16_t c);
    void content(char16_t c);
    void valueBegins();
    void fieldEnds(int64_t next, int64_t nextColumn);
    void startMessage(int64_t start, int64_t column);
    void endMessage(int64_t end);
    void advance(char16_t c);
    size_t skipPlain(const Unit* units, size_t count);

    Delimiter delimiter_;
    State state_ = State::Text;
    Held held_ = Held::None;
    bool caretUndecided_ = false;  // a "^" after the first BeginString: "^A" or "^"?
    int64_t offset_ = 0;
    int64_t line_ = 1;
    int64_t column_ = 1;
    int64_t passedOver_ = 0;
    bool lineHasMessage_ = false;
    bool afterAlnum_ = false;  // the unit before is a letter or digit
    // A "8" in text that "=" would make a message's start.
    int64_t candidate_ = 0;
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
    MessageInfo current_;
    MessageInfo previous_;
};

extern template class Finder<unsigned char>;
extern template class Finder<char16_t>;
