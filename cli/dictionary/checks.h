// The checks a FIX engine makes on a message it receives, against the data dictionaries of
// the message's version, with every fault reported rather than only the first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dictionary.h"
#include "kxvfixfindings.h"

namespace kxdict {

// Each check can be turned off; all are on by default. A finding names its switch by the
// member's name with a capital first letter ("ValidateRequiredFields").
struct CheckSwitches {
    bool validateLengthAndChecksum = true;     // BodyLength and CheckSum against the bytes
    bool validateFieldsOutOfOrder = true;      // header, body, trailer in that order (14)
    bool validateFieldsHaveValues = true;      // no empty value (4)
    bool validateUserDefinedFields = true;     // tags >= 5000 the message does not define (0, 2)
    bool allowUnknownMsgFields = false;        // when off: tags the message does not define (0, 2)
    bool validateUnorderedGroupFields = true;  // group members in their order (15)
    bool validateRequiredFields = true;        // required fields present (1)
    bool validateDataFormats = true;           // value formats (6) and enumerations (5)
    bool validateGroupCounts = true;           // NumInGroup against the repetitions (16)
    bool validateRepeatedTags = true;          // a tag twice outside a repetition (13)
};

enum class SwitchSetting { Set, UnknownName, BadValue };

// Sets the switch named as a finding names it ("ValidateRequiredFields") to value "Y" or
// "N"; the one table of switch names, shared by settings files and the command line.
// Leaves switches as they were unless it returns Set.
SwitchSetting setSwitch(CheckSwitches& switches, std::string_view name, std::string_view value);

// The switches as one bit each, in the order of the table of names.
std::uint32_t switchBits(const CheckSwitches& switches);

struct DictFinding {
    // SessionRejectReason (tag 373), or -1 for BodyLength, CheckSum and garbled fields.
    std::int32_t rejectReason = -1;
    // The switch's name; "MsgType" for an unknown MsgType and "Syntax" for a field that is
    // not tag=value, which no switch turns off.
    std::string check;
    KXFinding code = KXFinding::Other;
    std::string text;  // the table's text of code, and what it takes after
    // Of the field's tag in the message; for a member missing from a repetition, of the
    // repetition's first field; -1 for the whole message (a missing header, body or
    // trailer field, a message cut short).
    std::int64_t offset = -1;
    std::int32_t tag = 0;  // the field concerned, 0 when none
};

// Checks messages one after the other, keeping its scratch space from one to the next.
// Not for use by two threads at once.
class Checker {
  public:
    // Appends to out a finding for every fault of message: its fields `tag=value` separated
    // by SOH, from "8=" to the end of its "10=" field (or cut short). For FIX 4.x application
    // is null and transport holds everything; for FIX 5.x transport is the FIXT dictionary
    // (header, trailer, session messages) and application the version's. Linear in the
    // message's size.
    void check(std::string_view message, const Dictionary& transport, const Dictionary* application,
               const CheckSwitches& switches, std::vector<DictFinding>& out);
    // Of the last message checked: the offset of the first DATA field whose value holds an
    // SOH, read by its LENGTH field; -1 for none.
    std::int64_t delimiterInData() const { return delimiterInData_; }

  private:
    // What the checks need of a tag, looked up once per field: these bits, and the
    // FieldType of its value in the high byte.
    enum TagKind : std::uint16_t {
        kDefined = 1,      // a dictionary defines it
        kCounter = 2,      // it counts a group somewhere
        kData = 4,         // a DATA field, read by the length its LENGTH field gives
        kTyped = 8,        // its value has a format or values to check (not BeginString, CheckSum)
        kEnumerated = 16,  // its value is one of a list (not MsgType: unknown is its own finding)
        // Splitting the message does more for it: MsgType, a group counter or a DATA field.
        kAttention = 32,
    };
    struct Token {
        std::int32_t tag;  // 0 when the tag is not a number, -1 when the field has no '='
        std::uint16_t kind;
        bool badDataLength;
        std::size_t tagAt, valueAt, valueSize;
    };
    // The message's SOHs as bits, so that a value's end is a bit scan away.
    class Sohs {
      public:
        void index(std::string_view message);
        // SOHs in order: from(pos), then each next() gives the first SOH at or after the
        // last one given (or pos), else the message's size.
        void from(std::size_t pos);
        std::size_t next();
        // The sum of the message's bytes modulo 256, taken in the same pass.
        std::uint8_t sum() const { return sum_; }
        std::size_t count() const { return count_; }  // of SOHs

      private:
        std::vector<std::uint64_t> words_;
        std::size_t size_ = 0, count_ = 0;
        std::size_t word_ = 0;    // where next() looks
        std::uint64_t bits_ = 0;  // the SOHs of words_[word_] not given yet
        std::uint8_t sum_ = 0;
    };
    // A message's shape: what the structural checks (order, repetition, required fields,
    // groups, tags undefined) depend on, and all they depend on: the dictionaries, the
    // switches, the tags in order, the MsgType and each group counter's value. A shape
    // once found sound is sound again, so a message of a known shape has only its values
    // checked; logs repeat a few shapes.
    struct Shape {
        std::vector<std::int32_t> items;  // the first `size` hold it
        std::size_t size = 0;
        std::size_t hash = 0;
    };
    struct ShapeHash {
        std::size_t operator()(const Shape& shape) const { return shape.hash; }
    };
    struct ShapeEqual {
        bool operator()(const Shape& a, const Shape& b) const;
    };
    struct Shapes {
        const Dictionary* transport = nullptr;
        const Dictionary* application = nullptr;
        // By tag, up to the largest the dictionaries define; empty when that is too large
        // to keep so, and then no shape is remembered.
        std::vector<std::uint16_t> kinds;
        std::unordered_set<Shape, ShapeHash, ShapeEqual> sound;
        std::size_t held = 0;  // values in sound, which is bounded
    };
    friend class CheckRun;
    // Of the last few pairs of dictionaries met, the one used last first: a log of several
    // sessions moves between them message by message.
    std::vector<Shapes> shapes_;
    Shape current_;  // of the message under check
    Sohs sohs_;
    std::vector<Token> tokens_;          // the first of them hold the message's fields
    std::vector<std::uint32_t> stamps_;  // per member of each open list: the pass that saw it
    std::uint32_t generation_ = 0;
    std::int64_t delimiterInData_ = -1;
};

// One message checked with a Checker of its own.
void checkMessage(std::string_view message, const Dictionary& transport,
                  const Dictionary* application, const CheckSwitches& switches,
                  std::vector<DictFinding>& out);

}  // namespace kxdict
