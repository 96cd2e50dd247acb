/*
 * Fills in the dictionary model's lookups: dictionary type names to value formats,
 * enumerated-value tests, member lists by tag and fields by tag. Each seal builds an index from
 * data already loaded, and the fast lookups (MemberList::find, Dictionary::field,
 * FieldDef::allows) read only that index. So seal must run after the last member, field or value
 * is added. Dictionary::seal seals every list and field before it builds its own tag array.
 */
#include "dictionary.h"

#include <algorithm>
#include <array>

namespace kxdict {

// A linear search over the 37 names, exact and case-sensitive; on false, type is left untouched.
bool fieldTypeOf(std::string_view typeName, FieldType& type) {
    static constexpr std::array<std::pair<std::string_view, FieldType>, 37> kTypes{{
        {"STRING", FieldType::String},
        {"XID", FieldType::String},
        {"XIDREF", FieldType::String},
        {"CHAR", FieldType::Char},
        {"BOOLEAN", FieldType::Boolean},
        {"INT", FieldType::Int},
        {"SEQNUM", FieldType::NonNegativeInt},
        {"NUMINGROUP", FieldType::NonNegativeInt},
        {"LENGTH", FieldType::NonNegativeInt},
        {"TAGNUM", FieldType::TagNum},
        {"DAYOFMONTH", FieldType::DayOfMonth},
        {"FLOAT", FieldType::Float},
        {"PRICE", FieldType::Float},
        {"QTY", FieldType::Float},
        {"AMT", FieldType::Float},
        {"PERCENTAGE", FieldType::Float},
        {"PRICEOFFSET", FieldType::Float},
        {"CURRENCY", FieldType::Currency},
        {"COUNTRY", FieldType::Country},
        {"EXCHANGE", FieldType::Exchange},
        {"LANGUAGE", FieldType::Language},
        {"UTCTIMESTAMP", FieldType::UtcTimestamp},
        {"TIME", FieldType::UtcTimestamp},
        {"UTCTIMEONLY", FieldType::TimeOnly},
        {"LOCALMKTTIME", FieldType::TimeOnly},
        {"UTCDATEONLY", FieldType::Date},
        {"UTCDATE", FieldType::Date},
        {"DATE", FieldType::Date},
        {"LOCALMKTDATE", FieldType::Date},
        {"MONTHYEAR", FieldType::MonthYear},
        {"TZTIMESTAMP", FieldType::TzTimestamp},
        {"TZTIMEONLY", FieldType::TzTimeOnly},
        {"DATA", FieldType::Data},
        {"XMLDATA", FieldType::Data},
        {"MULTIPLECHARVALUE", FieldType::MultipleCharValue},
        {"MULTIPLESTRINGVALUE", FieldType::MultipleStringValue},
        {"MULTIPLEVALUESTRING", FieldType::MultipleStringValue},
    }};
    for (const auto& [name, format] : kTypes) {
        if (name == typeName) {
            type = format;
            return true;
        }
    }
    return false;
}

// singleChars_ ends true only when values is non-empty and every value is one character. The bit
// of each value's first byte is set, so {"1","2"} sets bits 49 and 50 of word 0. With {"1","10"},
// allows uses the binary search instead.
void FieldDef::seal() {
    singleChars_ = !values.empty();
    for (const auto& [value, description] : values) {
        if (value.size() != 1) singleChars_ = false;
        // An empty value maps to byte 0.
        const auto c = static_cast<unsigned char>(value.empty() ? 0 : value[0]);
        charSet_[c / 64] |= std::uint64_t{1} << (c % 64);
    }
}

// Relies on values being sorted by enum; a binary search over the first of each pair.
bool FieldDef::allowsString(std::string_view value) const {
    const auto it = std::lower_bound(values.begin(), values.end(), value,
                                     [](const std::pair<std::string, std::string>& v,
                                        std::string_view x) { return v.first < x; });
    return it != values.end() && it->first == value;
}

// Inserting into the sorted byTag_ keeps it ordered, each insert linear in the list's size. The
// stored index is the member's position in definition order, which required_ follows too.
void MemberList::add(const Member& member) {
    const auto it = std::lower_bound(byTag_.begin(), byTag_.end(), member.tag,
                                     [](const std::pair<std::int32_t, std::uint32_t>& e,
                                        std::int32_t t) { return e.first < t; });
    if (it != byTag_.end() && it->first == member.tag) return;
    const auto index = static_cast<std::uint32_t>(members_.size());
    byTag_.insert(it, {member.tag, index});
    if (member.required) required_.push_back(index);
    members_.push_back(member);
}

// Builds an array over the span from the lowest to the highest tag, -1 in the gaps. For tags 8, 9,
// 10 and 35, the span is 28 and dense_[0] holds tag 8's index. An empty list, or a span over
// 16384, leaves denseSize_ at 0, so find falls back to the search.
void MemberList::seal() {
    // Lists of the bundled dictionaries span at most a few thousand tags; user-defined ones
    // far apart fall back to the search.
    constexpr std::int64_t kDenseMost = 1 << 14;
    dense_.clear();
    denseSize_ = 0;
    if (byTag_.empty()) return;
    // Taken in 64 bits so that tags far apart cannot overflow the subtraction.
    const std::int64_t span = std::int64_t{byTag_.back().first} - byTag_.front().first + 1;
    if (span > kDenseMost) return;
    denseFrom_ = byTag_.front().first;
    dense_.assign(static_cast<std::size_t>(span), -1);
    for (const auto& [tag, index] : byTag_)
        dense_[static_cast<std::size_t>(tag - denseFrom_)] = static_cast<std::int32_t>(index);
    denseSize_ = static_cast<std::uint32_t>(dense_.size());
}

std::int32_t MemberList::sortedFind(std::int32_t tag) const {
    const auto it = std::lower_bound(byTag_.begin(), byTag_.end(), tag,
                                     [](const std::pair<std::int32_t, std::uint32_t>& e,
                                        std::int32_t t) { return e.first < t; });
    return it != byTag_.end() && it->first == tag ? static_cast<std::int32_t>(it->second) : -1;
}

// The tag array exists only when the largest tag is below 2^20. With no fields, or only negative
// ones, most stays -1 and field() uses the hash map. A negative tag is never put in the array.
void Dictionary::seal() {
    for (MemberList* list : {&header, &trailer}) list->seal();
    for (MessageDef& m : messages) m.body.seal();
    for (GroupDef& g : groups) g.members.seal();
    for (auto& [tag, f] : fields) f.seal();
    constexpr std::int32_t kDenseMost = 1 << 20;
    std::int32_t most = -1;
    for (const auto& [tag, f] : fields) most = std::max(most, tag);
    fieldsByTag_.clear();
    if (most < 0 || most >= kDenseMost) return;
    fieldsByTag_.assign(static_cast<std::size_t>(most) + 1, nullptr);
    for (const auto& [tag, f] : fields)
        if (tag >= 0) fieldsByTag_[static_cast<std::size_t>(tag)] = &f;
}

// Used only when the tag array is empty.
const FieldDef* Dictionary::mappedField(std::int32_t tag) const {
    const auto it = fields.find(tag);
    return it == fields.end() ? nullptr : &it->second;
}

// Goes through field(), so it too depends on seal.
const FieldDef* Dictionary::fieldNamed(std::string_view name) const {
    const auto it = tagsByName.find(name);
    return it == tagsByName.end() ? nullptr : field(it->second);
}

// The map gives a position in messages, whose element is returned by address.
const MessageDef* Dictionary::message(std::string_view msgType) const {
    const auto it = messageIndex.find(msgType);
    return it == messageIndex.end() ? nullptr : &messages[it->second];
}

}  // namespace kxdict
