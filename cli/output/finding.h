// A finding as the program carries it from the validation to every output: its code from
// the findings table, its text and its place; and what is said of each file and the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "groupmembers.h"
#include "kxvfixfindings.h"
#include "location.h"
#include "messagefields.h"

struct Finding {
    KXFinding code = KXFinding::Other;
    int32_t kind = 0;
    std::string file;  // the error's own file: source, schema path or "?"
    std::string message;
    int32_t result = 0;  // of the validation that found it; see resultOf
    std::optional<Location> where;
    std::string note;  // what the likely cause is, when the finding alone may mislead
    // Of a dictionary check only: the switch that turns it off and the SessionRejectReason
    // (tag 373) an engine sends, -1 for none.
    std::string check;
    int32_t rejectReason = -1;
    // What the dictionary of its message's version names: the MsgType, the field's tag and
    // the field's value when it is one of the enumerated values; empty when not named.
    std::string msgTypeName, fieldName, valueMeaning;
    // In the messages framing, what its message's fields say of which message it is.
    MessageIds ids;
    // Its place is in a file read as one stream: the offset tells more than line 1 does.
    bool inStream = false;

    // A finding the validator added, recognised by its text.
    static Finding fromValidator(int32_t kind, std::string file, std::string message,
                                 int32_t result);
    // One of the program's own (a table finding with `more` set takes `more` after its
    // text), with the result it brings.
    static Finding fromHost(KXFinding code, const std::string& source, const std::string& more,
                            std::optional<Location> where);

    // The finding's stable code, as users select findings.
    std::string_view codeName() const { return findingText(code).code; }
    // The text as shown, with the reason an engine sends: "Required tag missing (373=1)".
    std::string shownText() const {
        return rejectReason < 0 ? message : message + " (373=" + std::to_string(rejectReason) + ")";
    }
    // The tag a finding concerns: the one its text names, else its field's; empty for none.
    std::string tag() const;
};

// A field as read, "TAG=VALUE", or a tag alone: false when TAG is not a tag number (digits
// without a leading zero, at most nine). value: from after the "=", none without one.
bool splitField(const std::string& field, int32_t& tag, std::optional<std::string>& value);

// The note for a finding: a tag that begins with a line break (messages that do not follow
// one another directly), or a tag that is a member of a repeating group of the schema
// (members: the schema's, or null). Empty for none.
std::string noteFor(const Finding& f, const GroupMembers* members);

// The result a finding brings by itself: 19 for one that stops the validation, 4 for one
// that stops the walk, else 0. A finding written before its validation ends carries it.
int32_t resultOf(KXFinding code);

struct FileSummary {
    std::string framing;  // "stream" or "messages"; empty when the file was not read
    std::string delimiter;
    int64_t messages = 0;  // validated
    int64_t messagesWithFindings = 0;
    int64_t linesPassedOver = 0;
    bool judged = false;  // the dictionary checks ran
};

// What is known of a file once its findings are all written.
struct FileEnd {
    std::string source;
    int32_t result = 0;
    int64_t findings = 0;
    int64_t dictionaryFindings = 0;  // of findings, those of the dictionary checks
    FileSummary summary;
};

struct Summary {
    int64_t files = 0;
    int64_t findings = 0;
    int64_t dictionaryFindings = 0;
    int64_t notValidated = 0;
    int64_t messages = 0;
    int64_t messagesWithFindings = 0;
    int64_t linesPassedOver = 0;
    bool judged = false;

    void add(const FileEnd& file);
};
