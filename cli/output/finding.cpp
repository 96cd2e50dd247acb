/*
 * Builds the Finding records every output shares and the helpers they use. fromValidator starts
 * from a validator's text and works out the code by matching that text against the findings table.
 * fromHost starts from a table code and takes the kind and text from its table entry. tag() reads
 * back the tag a finding's text names, and falls back to its field. noteFor combines tag() with a
 * schema's GroupMembers map to explain UnknownTag findings, and Summary::add folds each file's end
 * into the run's totals.
 */
#include "finding.h"

#include <algorithm>
#include <utility>

#include "kxapi/batcherr.h"

Finding Finding::fromValidator(int32_t kind, std::string file, std::string message,
                               int32_t result) {
    Finding f;
    // The code is found by matching the text against the table; the null pointer asks for the code
    // only. The match must come before the move below, since the moved-from message no longer
    // holds the text.
    f.code = findingOf(std::string_view(message), static_cast<std::string_view*>(nullptr));
    f.kind = kind;
    f.file = std::move(file);
    f.message = std::move(message);
    f.result = result;
    return f;
}

Finding Finding::fromHost(KXFinding code, const std::string& source, const std::string& more,
                          std::optional<Location> where) {
    const KXFindingText& t = findingText(code);
    Finding f;
    f.code = code;
    f.kind = t.kind;
    f.file = source;
    // The table text comes first and `more` is appended with no separator, so any space belongs at
    // the start of `more`.
    f.message = std::string(t.text.begin(), t.text.end()) + more;  // the texts are ASCII
    // The result comes from the code alone through resultOf, not from any validation in progress.
    f.result = resultOf(code);
    f.where = std::move(where);
    return f;
}

std::string Finding::tag() const {
    std::string_view named;
    // The tag named in the text wins. Otherwise the field's part before '=' is used; for a tag
    // alone, find gives npos and substr takes the whole field.
    findingOf(std::string_view(message), &named);
    if (!named.empty()) return std::string(named);
    if (where && !where->field.empty()) return where->field.substr(0, where->field.find('='));
    return {};
}

bool splitField(const std::string& field, int32_t& tag, std::optional<std::string>& value) {
    // npos is clamped to the size so a tag alone reads as all tag. "54=Z" gives eq 2, tag 54 and
    // value "Z"; "54" gives no value; "54=" gives an empty value, which is not the same as none.
    const size_t eq = std::min(field.find('='), field.size());
    // This rejects "=1" (eq 0), more than nine digits, and a leading zero such as "054". Nine
    // digits at most is 999999999, so tag * 10 + digit never leaves int32_t.
    if (eq == 0 || eq > 9 || field[0] == '0') return false;
    tag = 0;
    for (size_t i = 0; i < eq; ++i) {
        // On a false return, tag may already hold the digits read so far, and value is left
        // untouched.
        if (field[i] < '0' || field[i] > '9') return false;
        tag = tag * 10 + (field[i] - '0');
    }
    value.reset();
    if (eq < field.size()) value = field.substr(eq + 1);
    return true;
}

std::string noteFor(const Finding& f, const GroupMembers* members) {
    // Only UnknownTag findings get a note.
    if (f.code != KXFinding::UnknownTag) return {};
    const std::string tag = f.tag();
    // A tag that begins with CR or LF means a line break was read as the start of the next field's
    // tag.
    if (!tag.empty() && (tag[0] == '\r' || tag[0] == '\n'))
        return "messages must follow one another directly: a line break between messages, or "
               "after the last one, is read as the start of the next tag (--framing messages "
               "reads such files)";
    // This is tested after the line-break case, so that case keeps its own note; any other
    // non-digit character lands here.
    if (tag.find_first_not_of("0123456789") != std::string::npos)
        return "a tag that is not a number: the field before it may be a DATA field (RawData, "
               "SecureData, XmlData, ...) whose value holds the delimiter, which --strict reads "
               "by the field's length";
    // When members is null the default iterator is never compared, because the test below stops at
    // the null check.
    const auto group = members ? members->find(tag) : GroupMembers::const_iterator();
    if (members == nullptr || group == members->end()) return {};
    return "tag " + tag + " is a member of the repeating group counted by tag " + group->second +
           ": the count of that group, or the order of its members, is the "
           "likely cause";
}

int32_t resultOf(KXFinding code) {
    // Every code not named here falls to the default and brings BATCH_NOT_PERFORMED.
    switch (code) {
        case KXFinding::NoBeginString:
        case KXFinding::NoBodyLength:
        case KXFinding::NoMsgType:
        case KXFinding::UnknownTag:
        case KXFinding::DataEndsInMessage:
            return BATCH_CHECK_FAILED;
        case KXFinding::CheckSumLength:
        case KXFinding::CheckSum:
        case KXFinding::ValueMismatch:
        case KXFinding::FieldMissing:
        case KXFinding::Other:
            return BATCH_OK;
        default:
            return BATCH_NOT_PERFORMED;
    }
}

// Each FileEnd is added once. notValidated counts files whose result is BATCH_NOT_PERFORMED, and
// judged becomes true once any file ran the dictionary checks.
void Summary::add(const FileEnd& file) {
    ++files;
    findings += file.findings;
    dictionaryFindings += file.dictionaryFindings;
    if (file.result == BATCH_NOT_PERFORMED) ++notValidated;
    messages += file.summary.messages;
    messagesWithFindings += file.summary.messagesWithFindings;
    linesPassedOver += file.summary.linesPassedOver;
    judged |= file.summary.judged;
}
