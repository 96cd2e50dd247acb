/*
 * Maps each check switch's name to its CheckSwitches member through a pointer-to-member, so
 * setting a switch by name and packing all switches into bits walk the same table in the same
 * order. A switch's bit in switchBits is its position in kSwitches, so reordering the table
 * changes every packed value.
 */
#include "checks.h"

#include <iterator>

namespace kxdict {

namespace {

struct NamedSwitch {
    std::string_view name;
    bool CheckSwitches::*member;
};

// Order fixes the bits: ValidateLengthAndChecksum is bit 0 and ValidateRepeatedTags bit 9; names
// are matched case-sensitively.
constexpr NamedSwitch kSwitches[] = {
    {"ValidateLengthAndChecksum", &CheckSwitches::validateLengthAndChecksum},
    {"ValidateFieldsOutOfOrder", &CheckSwitches::validateFieldsOutOfOrder},
    {"ValidateFieldsHaveValues", &CheckSwitches::validateFieldsHaveValues},
    {"ValidateUserDefinedFields", &CheckSwitches::validateUserDefinedFields},
    {"AllowUnknownMsgFields", &CheckSwitches::allowUnknownMsgFields},
    {"ValidateUnorderedGroupFields", &CheckSwitches::validateUnorderedGroupFields},
    {"ValidateRequiredFields", &CheckSwitches::validateRequiredFields},
    {"ValidateDataFormats", &CheckSwitches::validateDataFormats},
    {"ValidateGroupCounts", &CheckSwitches::validateGroupCounts},
    {"ValidateRepeatedTags", &CheckSwitches::validateRepeatedTags},
};

}  // namespace

SwitchSetting setSwitch(CheckSwitches& switches, std::string_view name, std::string_view value) {
    for (const NamedSwitch& s : kSwitches) {
        if (s.name != name) continue;
        // A known name with any value but exactly "Y" or "N" (say "y" or "yes") returns before
        // writing, leaving the switch as it was.
        if (value != "Y" && value != "N") return SwitchSetting::BadValue;
        switches.*s.member = value == "Y";
        return SwitchSetting::Set;
    }
    return SwitchSetting::UnknownName;
}

std::uint32_t switchBits(const CheckSwitches& switches) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < std::size(kSwitches); ++i)
        if (switches.*kSwitches[i].member) bits |= std::uint32_t{1} << i;
    return bits;
}

}  // namespace kxdict
