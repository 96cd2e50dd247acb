// Every finding the plug-in reports, with its kind and its text: the one place these
// texts are written. A finding about a tag reads text + tag + suffix; the others are the
// text alone. Hosts and tests use the table to recognise findings.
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
};

struct KXFindingText {
    KXFinding finding;
    KXVALERROR kind;
    std::u16string_view text;
    std::u16string_view suffix;  // after the tag, for findings about one
};

inline constexpr KXFindingText kFindingTexts[] = {
    {KXFinding::NoSchema, KXVAL_OTHER_ERROR, u"No schema specs file is found!", u""},
    {KXFinding::XmlInitFailed, KXVAL_OTHER_ERROR, u"XmlFIXValidator: initializion failed!", u""},
    {KXFinding::BadSchema, KXVAL_OTHER_ERROR, u"Not a valid schema spec file!", u""},
    {KXFinding::CannotOpen, KXVAL_OTHER_ERROR, u"Unable to open source file!", u""},
    {KXFinding::NotFix, KXVAL_OTHER_ERROR, u"Source file is not a FIX file!", u""},
    {KXFinding::OutOfMemory, KXVAL_OTHER_ERROR, u"Not enough memory to validate the source file!",
     u""},
    {KXFinding::NoBeginString, KXVAL_OTHER_ERROR, u"Failed to find BeginString", u""},
    {KXFinding::NoBodyLength, KXVAL_OTHER_ERROR, u"Failed to find BodyLength", u""},
    {KXFinding::NoMsgType, KXVAL_OTHER_ERROR, u"Failed to find MsgType", u""},
    {KXFinding::UnknownTag, KXVAL_OTHER_ERROR, u"Failed to match tag=", u" in schema file"},
    {KXFinding::CheckSumLength, KXVAL_OTHER_ERROR, u"The Checksum length is incorrect", u""},
    {KXFinding::CheckSum, KXVAL_OTHER_ERROR, u"The Checksum is incorrect", u""},
    {KXFinding::ValueMismatch, KXVAL_FIELD_ERROR, u"Field ", u" failed to match specified value"},
    {KXFinding::FieldMissing, KXVAL_FIELD_ERROR, u"Field ", u" is missing"},
};

constexpr const KXFindingText& findingText(KXFinding finding) {
    return kFindingTexts[static_cast<size_t>(finding)];
}
