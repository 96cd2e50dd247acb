#include "dictionary.h"

#include <algorithm>
#include <array>

namespace kxdict {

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

bool FieldDef::allows(std::string_view value) const {
    const auto it = std::lower_bound(values.begin(), values.end(), value,
                                     [](const std::pair<std::string, std::string>& v,
                                        std::string_view x) { return v.first < x; });
    return it != values.end() && it->first == value;
}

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

std::int32_t MemberList::find(std::int32_t tag) const {
    const auto it = std::lower_bound(byTag_.begin(), byTag_.end(), tag,
                                     [](const std::pair<std::int32_t, std::uint32_t>& e,
                                        std::int32_t t) { return e.first < t; });
    return it != byTag_.end() && it->first == tag ? static_cast<std::int32_t>(it->second) : -1;
}

const FieldDef* Dictionary::field(std::int32_t tag) const {
    const auto it = fields.find(tag);
    return it == fields.end() ? nullptr : &it->second;
}

const FieldDef* Dictionary::fieldNamed(std::string_view name) const {
    const auto it = tagsByName.find(name);
    return it == tagsByName.end() ? nullptr : field(it->second);
}

const MessageDef* Dictionary::message(std::string_view msgType) const {
    const auto it = messageIndex.find(msgType);
    return it == messageIndex.end() ? nullptr : &messages[it->second];
}

}  // namespace kxdict
