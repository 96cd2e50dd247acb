// Every finding, with its kind, its stable code and its text: the one place these texts
// are written. A finding about a tag reads text + tag + suffix; a host's finding with
// `more` set reads text + what the host adds; the others are the text alone. The plug-in
// reports the first group; hosts add the last, and recognise any text with findingOf.
#pragma once

#include <cstddef>
#include <string_view>

#include "kxapi/batcherr.h"

enum class KXFinding {
    // The validation was not carried out (result 19).
    NoSchema,
    XmlInitFailed,  // the XML library's own message follows the text
    BadSchema,
    CannotOpen,
    NotFix,
    OutOfMemory,
    // The walk stops here (result 4).
    NoBeginString,
    NoBodyLength,
    NoMsgType,
    UnknownTag,
    // The walk goes on.
    CheckSumLength,
    CheckSum,
    ValueMismatch,
    FieldMissing,
    // A host's own, about how it read the file.
    ReadingStopped,
    NoBundledSchema,
    NoValidator,
    DataEndsInMessage,
    NotJudged,
    // A host's verdict on a message as an engine judges it: the SessionRejectReason texts
    // (tag 373), then what makes an engine drop the message as garbled.
    InvalidTagNumber,
    RequiredTagMissing,
    TagNotDefined,
    TagWithoutValue,
    ValueOutOfRange,
    BadDataFormat,
    InvalidMsgType,
    TagRepeated,
    TagOutOfOrder,
    GroupOutOfOrder,
    GroupCount,
    BodyLengthWrong,
    CheckSumWrong,
    NoCheckSumField,
    FieldWithoutEquals,
    // No text of the table: the finding's text is shown as it came.
    Other,
};

struct KXFindingText {
    KXFinding finding;
    KXVALERROR kind;
    std::string_view code;  // stable: users select and ignore findings by it
    std::u16string_view text;
    std::u16string_view suffix;  // after the tag, for findings about one
    bool more = false;           // the host adds its words after the text
};

inline constexpr KXFindingText kFindingTexts[] = {
    {KXFinding::NoSchema, KXVAL_OTHER_ERROR, "KX001", u"No schema specs file is found!", u""},
    {KXFinding::XmlInitFailed, KXVAL_OTHER_ERROR, "KX002", u"XmlFIXValidator: initializion failed!",
     u"", true},
    {KXFinding::BadSchema, KXVAL_OTHER_ERROR, "KX003", u"Not a valid schema spec file!", u""},
    {KXFinding::CannotOpen, KXVAL_OTHER_ERROR, "KX004", u"Unable to open source file!", u"", true},
    {KXFinding::NotFix, KXVAL_OTHER_ERROR, "KX005", u"Source file is not a FIX file!", u""},
    {KXFinding::OutOfMemory, KXVAL_OTHER_ERROR, "KX006",
     u"Not enough memory to validate the source file!", u""},
    {KXFinding::NoBeginString, KXVAL_OTHER_ERROR, "KX101", u"Failed to find BeginString", u""},
    {KXFinding::NoBodyLength, KXVAL_OTHER_ERROR, "KX102", u"Failed to find BodyLength", u""},
    {KXFinding::NoMsgType, KXVAL_OTHER_ERROR, "KX103", u"Failed to find MsgType", u""},
    {KXFinding::UnknownTag, KXVAL_OTHER_ERROR, "KX104", u"Failed to match tag=",
     u" in schema file"},
    {KXFinding::CheckSumLength, KXVAL_OTHER_ERROR, "KX105", u"The Checksum length is incorrect",
     u""},
    {KXFinding::CheckSum, KXVAL_OTHER_ERROR, "KX106", u"The Checksum is incorrect", u""},
    {KXFinding::ValueMismatch, KXVAL_FIELD_ERROR, "KX201", u"Field ",
     u" failed to match specified value"},
    {KXFinding::FieldMissing, KXVAL_FIELD_ERROR, "KX202", u"Field ", u" is missing"},
    {KXFinding::ReadingStopped, KXVAL_OTHER_ERROR, "KX301", u"reading stopped: ", u"", true},
    {KXFinding::NoBundledSchema, KXVAL_OTHER_ERROR, "KX302", u"no bundled schema for ", u"", true},
    {KXFinding::NoValidator, KXVAL_OTHER_ERROR, "KX303", u"the plug-in could not make a validator",
     u""},
    {KXFinding::DataEndsInMessage, KXVAL_OTHER_ERROR, "KX304", u"data ends inside a message", u""},
    {KXFinding::NotJudged, KXVAL_OTHER_ERROR, "KX305", u"not judged by the dictionary checks: ",
     u"", true},
    {KXFinding::InvalidTagNumber, KXVAL_FIELD_ERROR, "KX400", u"Invalid tag number", u""},
    {KXFinding::RequiredTagMissing, KXVAL_FIELD_ERROR, "KX401", u"Required tag missing", u""},
    {KXFinding::TagNotDefined, KXVAL_FIELD_ERROR, "KX402", u"Tag not defined for this message type",
     u""},
    {KXFinding::TagWithoutValue, KXVAL_FIELD_ERROR, "KX404", u"Tag specified without a value", u""},
    {KXFinding::ValueOutOfRange, KXVAL_FIELD_ERROR, "KX405",
     u"Value is incorrect (out of range) for this tag", u""},
    {KXFinding::BadDataFormat, KXVAL_FIELD_ERROR, "KX406", u"Incorrect data format for value", u""},
    {KXFinding::InvalidMsgType, KXVAL_OTHER_ERROR, "KX411", u"Invalid MsgType", u""},
    {KXFinding::TagRepeated, KXVAL_FIELD_ERROR, "KX413", u"Tag appears more than once", u""},
    {KXFinding::TagOutOfOrder, KXVAL_FIELD_ERROR, "KX414", u"Tag specified out of required order",
     u""},
    {KXFinding::GroupOutOfOrder, KXVAL_FIELD_ERROR, "KX415", u"Repeating group fields out of order",
     u""},
    {KXFinding::GroupCount, KXVAL_FIELD_ERROR, "KX416",
     u"Incorrect NumInGroup count for repeating group", u""},
    {KXFinding::BodyLengthWrong, KXVAL_OTHER_ERROR, "KX420", u"BodyLength is ", u"", true},
    {KXFinding::CheckSumWrong, KXVAL_OTHER_ERROR, "KX421", u"CheckSum is ", u"", true},
    {KXFinding::NoCheckSumField, KXVAL_OTHER_ERROR, "KX422",
     u"Message cut short: it has no CheckSum field", u""},
    {KXFinding::FieldWithoutEquals, KXVAL_OTHER_ERROR, "KX423", u"Field without '='", u""},
    {KXFinding::Other, KXVAL_OTHER_ERROR, "KX999", u"", u"", true},
};

constexpr const KXFindingText& findingText(KXFinding finding) {
    return kFindingTexts[static_cast<size_t>(finding)];
}

// The finding a text is, and the tag it names (empty for none): the inverse of the table.
// Char is char16_t, or char for texts in 8-bit characters whose table part is ASCII.
template <typename Char>
KXFinding findingOf(std::basic_string_view<Char> message, std::basic_string_view<Char>* tag) {
    const auto startsWith = [&message](std::u16string_view part, size_t at) {
        if (message.size() < at + part.size()) return false;
        for (size_t i = 0; i < part.size(); ++i)
            if (static_cast<char16_t>(message[at + i]) != part[i]) return false;
        return true;
    };
    for (const KXFindingText& t : kFindingTexts) {
        if (t.finding == KXFinding::Other || !startsWith(t.text, 0)) continue;
        if (t.more) return t.finding;
        if (t.suffix.empty()) {
            if (message.size() == t.text.size()) return t.finding;
            continue;
        }
        const size_t around = t.text.size() + t.suffix.size();
        if (message.size() > around && startsWith(t.suffix, message.size() - t.suffix.size())) {
            if (tag != nullptr) *tag = message.substr(t.text.size(), message.size() - around);
            return t.finding;
        }
    }
    return KXFinding::Other;
}
