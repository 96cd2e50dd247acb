// The model of one FIX version read from an engine data dictionary: fields by tag, the
// header, the trailer, every message type and every repeating group as the place that uses
// it defines it, components expanded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kxdict {

// The value formats of the dictionaries' field types; several type names share one format.
enum class FieldType : std::uint8_t {
    String,               // STRING, XID, XIDREF
    Char,                 // CHAR
    Boolean,              // BOOLEAN
    Int,                  // INT
    NonNegativeInt,       // SEQNUM, NUMINGROUP, LENGTH
    TagNum,               // TAGNUM
    DayOfMonth,           // DAYOFMONTH
    Float,                // FLOAT, PRICE, QTY, AMT, PERCENTAGE, PRICEOFFSET
    Currency,             // CURRENCY
    Country,              // COUNTRY
    Exchange,             // EXCHANGE
    Language,             // LANGUAGE
    UtcTimestamp,         // UTCTIMESTAMP, TIME
    TimeOnly,             // UTCTIMEONLY, LOCALMKTTIME
    Date,                 // UTCDATEONLY, UTCDATE, DATE, LOCALMKTDATE
    MonthYear,            // MONTHYEAR
    TzTimestamp,          // TZTIMESTAMP
    TzTimeOnly,           // TZTIMEONLY
    Data,                 // DATA, XMLDATA: read by the length its LENGTH field gives
    MultipleCharValue,    // MULTIPLECHARVALUE
    MultipleStringValue,  // MULTIPLESTRINGVALUE, MULTIPLEVALUESTRING
};

// The format of a dictionary type name; false when the name is not a known type.
bool fieldTypeOf(std::string_view typeName, FieldType& type);

struct FieldDef {
  public:
    std::int32_t tag = 0;
    std::string name;
    std::string typeName;  // as the dictionary spells it
    FieldType type = FieldType::String;
    // Enumerated values (enum, description), sorted by enum; empty when any value goes.
    std::vector<std::pair<std::string, std::string>> values;
    // The same enums in the order the dictionary lists them, repeats kept.
    std::vector<std::string> enumsAsWritten;
    // For Data: the LENGTH field that gives its size (the tag before it), else 0.
    std::int32_t lengthTag = 0;

    bool enumerated() const { return !values.empty(); }
    bool allows(std::string_view value) const {
        if (!singleChars_) return allowsString(value);
        const auto c = static_cast<unsigned char>(value.empty() ? 0 : value[0]);
        return value.size() == 1 && (charSet_[c / 64] >> (c % 64) & 1) != 0;
    }
    // Once values is complete: single-character values kept as a set too.
    void seal();

  private:
    bool allowsString(std::string_view value) const;

    bool singleChars_ = false;  // every value is one character, each in charSet_
    std::uint64_t charSet_[4] = {};
};

struct Member {
    std::int32_t tag = 0;
    bool required = false;
    std::int32_t group = -1;  // index in Dictionary::groups when the member is a group
};

// Fields and groups in their defined order; each tag stands once (its first place).
class MemberList {
  public:
    void add(const Member& member);  // ignored when the tag is already a member
    // Once every member is added: indexes the tags for find.
    void seal();
    const std::vector<Member>& members() const { return members_; }
    // The index of tag in members(), or -1. O(1) when the tags span a few thousand (every
    // list of the bundled dictionaries), else O(log n).
    std::int32_t find(std::int32_t tag) const {
        const auto at = static_cast<std::uint32_t>(tag - denseFrom_);
        if (at < denseSize_) return dense_[at];
        return denseSize_ == 0 ? sortedFind(tag) : -1;
    }
    // Indexes of the required members, in order.
    const std::vector<std::uint32_t>& required() const { return required_; }

  private:
    std::int32_t sortedFind(std::int32_t tag) const;

    std::vector<Member> members_;
    std::vector<std::int32_t> dense_;  // by tag - denseFrom_, when sealed over a narrow span
    std::int32_t denseFrom_ = 0;
    std::uint32_t denseSize_ = 0;  // dense_.size(), kept beside denseFrom_ for find
    std::vector<std::pair<std::int32_t, std::uint32_t>> byTag_;  // sorted by tag
    std::vector<std::uint32_t> required_;
};

// A repeating group as one place defines it; members().front() starts every repetition.
struct GroupDef {
    std::int32_t counterTag = 0;
    MemberList members;
};

struct MessageDef {
    std::string msgType;
    std::string name;
    std::string category;  // msgcat: "admin" or "app"
    MemberList body;
};

// A component expanded on its own, its groups in Dictionary::groups.
struct ComponentDef {
    std::string name;
    MemberList members;
};

// Built by loadDictionary, read-only afterwards.
struct Dictionary {
    std::string path;
    std::string type;  // "FIX" or "FIXT"
    int major = 0, minor = 0, servicePack = 0;
    std::string beginString;  // "FIX.4.4", "FIXT.1.1", "FIX.5.0SP2"
    MemberList header, trailer;
    std::vector<MessageDef> messages;  // dictionary order
    std::vector<GroupDef> groups;
    std::vector<ComponentDef> components;  // dictionary order, each name once

    // Once the model is built: indexes it for the lookups below.
    void seal();
    // O(1).
    const FieldDef* field(std::int32_t tag) const {
        const auto at = static_cast<std::uint32_t>(tag);
        if (at < fieldsByTag_.size()) return fieldsByTag_[at];
        return fieldsByTag_.empty() ? mappedField(tag) : nullptr;
    }
    // O(log n).
    const FieldDef* fieldNamed(std::string_view name) const;
    const MessageDef* message(std::string_view msgType) const;

    std::unordered_map<std::int32_t, FieldDef> fields;
    std::map<std::string, std::int32_t, std::less<>> tagsByName;
    std::map<std::string, std::size_t, std::less<>> messageIndex;

  private:
    const FieldDef* mappedField(std::int32_t tag) const;

    std::vector<const FieldDef*> fieldsByTag_;  // when the tags are below a million
};

// Reads the dictionary at path. On failure returns null and sets error to
// "PATH:LINE:COLUMN: what is wrong" (the place left out when there is none).
std::shared_ptr<const Dictionary> loadDictionary(const std::string& path, std::string& error);

}  // namespace kxdict
