/*
 * Writes each file's findings as text lines or JSON objects, one per line, followed by a per-file
 * summary when the file was read. A closing summary covers all files, and Summary::add totals it
 * one FileResult at a time. Text lines can be coloured. The JSON object for a finding is closed by
 * printFile, so a note can be appended first. An unknown-tag finding whose tag starts with a line
 * break gets an extra note pointing at the messages framing.
 */
#include "report.h"

#include "colour.h"
#include "kxapi/batcherr.h"
#include "kxvfixfindings.h"

namespace {

constexpr const char* kLineBreakNote =
    "messages must follow one another directly: a line break between messages, or after "
    "the last one, is read as the start of the next tag (--framing messages reads such files)";

// The tag of an unknown-tag finding starts with a line break.
bool tagStartsWithLineBreak(const std::string& message) {
    // The message is the unknown-tag text followed directly by the tag, so the character just
    // after that prefix decides. A message no longer than the prefix has no tag and gets no note.
    const std::u16string_view text = findingText(KXFinding::UnknownTag).text;
    const std::string prefix(text.begin(), text.end());  // the texts are ASCII
    if (message.compare(0, prefix.size(), prefix) != 0 || message.size() <= prefix.size())
        return false;
    const char c = message[prefix.size()];
    return c == '\r' || c == '\n';
}

// "message 3, MsgType D, field 54=Z", or "end of file".
std::string placeInWords(const Location& at) {
    // Message 0 means the finding lies in no message: it is either at the end of the file or has
    // no words, and an empty result leaves the parentheses out.
    if (at.message == 0) return at.atEnd ? "end of file" : "";
    std::string words = "message " + std::to_string(at.message);
    if (!at.msgType.empty()) words += ", MsgType " + escapeControls(at.msgType);
    if (!at.field.empty()) words += ", field " + escapeControls(at.field);
    return words;
}

void printText(std::ostream& out, const Finding& f, bool colour) {
    std::string place = escapeControls(f.file);
    // The line and column are appended only when positive, giving file:line:column, file:line or
    // just the file.
    if (f.where && f.where->line > 0) {
        place += ':' + std::to_string(f.where->line);
        if (f.where->column > 0) place += ':' + std::to_string(f.where->column);
    }
    // Field errors get their own colour, and every other kind is coloured as an error.
    const Ink ink = f.kind == KXVAL_FIELD_ERROR ? Ink::FieldError : Ink::Error;
    out << inked(place + ':', Ink::Place, colour) << ' '
        << inked(std::string(kindName(f.kind)) + ':', ink, colour) << ' '
        << escapeControls(f.message);
    const std::string words = f.where ? placeInWords(*f.where) : std::string();
    if (!words.empty()) out << " (" << words << ')';
    out << '\n';
}

void printJson(std::ostream& out, const Finding& f, const std::string& source) {
    // The object is left open: printFile closes it after an optional note field.
    out << "{\"file\":" << jsonString(f.file) << ",\"kind\":" << f.kind
        << ",\"kind_name\":" << jsonString(kindName(f.kind))
        << ",\"message\":" << jsonString(f.message) << ",\"source\":" << jsonString(source)
        << ",\"result\":" << f.result;
    if (f.where) {
        const Location& at = *f.where;
        out << ",\"offset\":" << at.offset << ",\"line\":" << at.line;
        // The column, message number and type, field and at_end keys are written only when they
        // hold a value, so an absent key means that place is not known.
        if (at.column > 0) out << ",\"column\":" << at.column;
        if (at.message > 0) {
            out << ",\"message_number\":" << at.message
                << ",\"msg_type\":" << jsonString(at.msgType);
        }
        if (!at.field.empty()) out << ",\"field\":" << jsonString(at.field);
        if (at.atEnd) out << ",\"at_end\":true";
    }
}

}  // namespace

void Summary::add(const FileResult& file) {
    ++files;
    findings += static_cast<int>(file.findings.size());
    // Only files that were not performed count as not validated; a file's findings add to the
    // total whatever its result.
    if (file.result == BATCH_NOT_PERFORMED) ++notValidated;
    messages += file.summary.messages;
    messagesWithFindings += file.summary.messagesWithFindings;
    linesPassedOver += file.summary.linesPassedOver;
}

// Any kind other than the two error kinds is named plainly as a finding.
const char* kindName(int32_t kind) {
    switch (kind) {
        case KXVAL_FIELD_ERROR:
            return "field error";
        case KXVAL_OTHER_ERROR:
            return "error";
        default:
            return "finding";
    }
}

void printFile(std::ostream& out, OutputFormat format, const FileResult& file, bool colour) {
    for (const Finding& f : file.findings) {
        const bool note = tagStartsWithLineBreak(f.message);
        if (format == OutputFormat::Text) {
            printText(out, f, colour);
            if (note)
                out << inked(escapeControls(f.file) + ':', Ink::Place, colour) << ' '
                    << inked("note:", Ink::Note, colour) << ' ' << kLineBreakNote << '\n';
            continue;
        }
        printJson(out, f, file.source);
        if (note) out << ",\"note\":" << jsonString(kLineBreakNote);
        out << "}\n";
    }
    const FileSummary& s = file.summary;
    // An empty framing means the file was never read, and no summary line is written for it.
    if (s.framing.empty()) return;
    if (format == OutputFormat::Text) {
        out << escapeControls(file.source) << ": summary: " << s.messages
            << (s.messages == 1 ? " message" : " messages") << " validated, "
            << s.messagesWithFindings << " with findings, " << s.linesPassedOver
            << (s.linesPassedOver == 1 ? " line" : " lines") << " passed over (framing "
            << s.framing << ", delimiter " << escapeControls(s.delimiter) << ")\n";
        return;
    }
    out << "{\"file_summary\":{\"source\":" << jsonString(file.source)
        << ",\"result\":" << file.result << ",\"framing\":" << jsonString(s.framing)
        << ",\"delimiter\":" << jsonString(s.delimiter) << ",\"messages\":" << s.messages
        << ",\"messages_with_findings\":" << s.messagesWithFindings
        << ",\"lines_passed_over\":" << s.linesPassedOver << "}}\n";
}

void printSummary(std::ostream& out, OutputFormat format, const Summary& s) {
    if (format == OutputFormat::Text) {
        // Singular or plural follows each count, for example "1 file, 0 findings".
        out << "kxvalidate: " << s.files << (s.files == 1 ? " file, " : " files, ") << s.findings
            << (s.findings == 1 ? " finding, " : " findings, ") << s.notValidated
            << " not validated; " << s.messages << (s.messages == 1 ? " message" : " messages")
            << " validated, " << s.messagesWithFindings << " with findings, " << s.linesPassedOver
            << (s.linesPassedOver == 1 ? " line" : " lines") << " passed over\n";
        return;
    }
    out << "{\"summary\":{\"files\":" << s.files << ",\"findings\":" << s.findings
        << ",\"not_validated\":" << s.notValidated << ",\"messages\":" << s.messages
        << ",\"messages_with_findings\":" << s.messagesWithFindings
        << ",\"lines_passed_over\":" << s.linesPassedOver << "}}\n";
}
