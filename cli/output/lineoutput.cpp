#include "lineoutput.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "colour.h"
#include "kxapi/batcherr.h"
#include "kxvfixfindings.h"

namespace {

// "field 54 Side=Z", or "field 54=Z" when the field has no name.
std::string fieldInWords(const Finding& f) {
    const std::string& field = f.where->field;
    if (f.fieldName.empty()) return escapeControls(field);
    const size_t eq = std::min(field.find('='), field.size());  // a tag alone has none
    return escapeControls(field.substr(0, eq)) + ' ' + escapeControls(f.fieldName) +
           escapeControls(field.substr(eq));
}

// "message 3, MsgType D NewOrderSingle, field 54 Side=Z", or "end of file"; in a file read
// as one stream ", offset 18231" after a place on line 1.
std::string placeInWords(const Finding& f) {
    const Location& at = *f.where;
    std::string words;
    if (at.message == 0) {
        words = at.atEnd ? "end of file" : "";
    } else {
        words = "message " + std::to_string(at.message);
        if (!at.msgType.empty()) {
            words += ", MsgType " + escapeControls(at.msgType);
            if (!f.msgTypeName.empty()) words += ' ' + escapeControls(f.msgTypeName);
        }
        if (!at.field.empty()) words += ", field " + fieldInWords(f);
    }
    if (f.inStream && at.line == 1 && at.offset >= 0 && !at.atEnd)
        words += (words.empty() ? "offset " : ", offset ") + std::to_string(at.offset);
    return words;
}

std::string textLine(const Finding& f, bool colour) {
    std::string place = escapeControls(f.file);
    if (f.where && f.where->line > 0) {
        place += ':' + std::to_string(f.where->line);
        if (f.where->column > 0) place += ':' + std::to_string(f.where->column);
    }
    const Ink ink = f.kind == KXVAL_FIELD_ERROR ? Ink::FieldError : Ink::Error;
    std::string line = inked(place + ':', Ink::Place, colour) + ' ' +
                       inked(std::string(kindName(f.kind)) + ':', ink, colour) + ' ' +
                       escapeControls(f.shownText());
    const std::string words = f.where ? placeInWords(f) : std::string();
    if (!words.empty()) line += " (" + words + ')';
    return line;
}

std::string number(int64_t n) {
    return std::to_string(n);
}

}  // namespace

std::string findingJson(const Finding& f, const std::string& source) {
    std::string out = "{\"file\":" + jsonString(f.file) + ",\"kind\":" + number(f.kind) +
                      ",\"kind_name\":" + jsonString(kindName(f.kind)) +
                      ",\"code\":" + jsonString(std::string(f.codeName())) +
                      ",\"message\":" + jsonString(f.message) +
                      ",\"source\":" + jsonString(source) + ",\"result\":" + number(f.result);
    if (!f.check.empty()) {
        out += ",\"check\":" + jsonString(f.check);
        if (f.rejectReason >= 0)
            out += ",\"reject_reason\":" + number(f.rejectReason) +
                   ",\"reject_text\":" + jsonString(f.message);
    }
    if (f.where) {
        const Location& at = *f.where;
        out += ",\"offset\":" + number(at.offset) + ",\"line\":" + number(at.line);
        if (at.column > 0) out += ",\"column\":" + number(at.column);
        if (at.message > 0) {
            out += ",\"message_number\":" + number(at.message) +
                   ",\"msg_type\":" + jsonString(at.msgType);
        }
        if (!at.field.empty()) out += ",\"field\":" + jsonString(at.field);
        int32_t tag = 0;
        std::optional<std::string> value;
        if (splitField(at.field, tag, value)) {
            out += ",\"tag\":" + number(tag);
            if (value) out += ",\"value\":" + jsonString(*value);
        }
        if (!f.fieldName.empty()) out += ",\"field_name\":" + jsonString(f.fieldName);
        if (!f.valueMeaning.empty()) out += ",\"value_meaning\":" + jsonString(f.valueMeaning);
        if (!f.msgTypeName.empty()) out += ",\"msg_type_name\":" + jsonString(f.msgTypeName);
        const std::pair<const char*, const std::string*> ids[] = {
            {"msg_seq_num", &f.ids.msgSeqNum},       {"sending_time", &f.ids.sendingTime},
            {"cl_ord_id", &f.ids.clOrdId},           {"sender_comp_id", &f.ids.senderCompId},
            {"target_comp_id", &f.ids.targetCompId},
        };
        for (const auto& [member, value] : ids)
            if (!value->empty()) out += ",\"" + std::string(member) + "\":" + jsonString(*value);
        if (at.atEnd) out += ",\"at_end\":true";
    }
    if (!f.note.empty()) out += ",\"note\":" + jsonString(f.note);
    return out + '}';
}

std::string fileSummaryJson(const FileEnd& file) {
    const FileSummary& s = file.summary;
    return "{\"source\":" + jsonString(file.source) + ",\"result\":" + number(file.result) +
           ",\"framing\":" + jsonString(s.framing) + ",\"delimiter\":" + jsonString(s.delimiter) +
           ",\"messages\":" + number(s.messages) +
           ",\"messages_with_findings\":" + number(s.messagesWithFindings) +
           (s.judged ? ",\"dictionary_findings\":" + number(file.dictionaryFindings) : "") +
           ",\"lines_passed_over\":" + number(s.linesPassedOver) + "}";
}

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

void LineSink::finding(const std::string& source, const Finding& f) {
    if (quiet_) return;
    if (format_ == OutputFormat::Text) {
        out_.write(textLine(f, colour_));
        out_.endLine();
        if (!f.note.empty()) {
            out_.write(inked(escapeControls(f.file) + ':', Ink::Place, colour_) + ' ' +
                       inked("note:", Ink::Note, colour_) + ' ' + escapeControls(f.note));
            out_.endLine();
        }
        return;
    }
    out_.write(findingJson(f, source));
    out_.endLine();
}

void LineSink::fileDone(const FileEnd& file) {
    const FileSummary& s = file.summary;
    if (quiet_ || s.framing.empty()) return;
    if (format_ == OutputFormat::Text) {
        out_.write(escapeControls(file.source) + ": summary: " + number(s.messages) +
                   (s.messages == 1 ? " message" : " messages") + " validated, " +
                   number(s.messagesWithFindings) + " with findings, " +
                   (s.judged ? number(file.dictionaryFindings) + " dictionary findings, " : "") +
                   number(s.linesPassedOver) + (s.linesPassedOver == 1 ? " line" : " lines") +
                   " passed over (framing " + s.framing + ", delimiter " +
                   escapeControls(s.delimiter) + ")");
    } else {
        out_.write("{\"file_summary\":" + fileSummaryJson(file) + "}");
    }
    out_.endLine();
}

void LineSink::runDone(const Summary& s) {
    if (format_ == OutputFormat::Text) {
        out_.write(
            "kxvalidate: " + number(s.files) + (s.files == 1 ? " file, " : " files, ") +
            number(s.findings) + (s.findings == 1 ? " finding" : " findings") +
            (s.judged ? " (" + number(s.dictionaryFindings) + " by the dictionary checks)" : "") +
            ", " + number(s.notValidated) + " not validated; " + number(s.messages) +
            (s.messages == 1 ? " message" : " messages") + " validated, " +
            number(s.messagesWithFindings) + " with findings, " + number(s.linesPassedOver) +
            (s.linesPassedOver == 1 ? " line" : " lines") + " passed over");
    } else {
        out_.write(
            "{\"summary\":{\"files\":" + number(s.files) + ",\"findings\":" + number(s.findings) +
            (s.judged ? ",\"dictionary_findings\":" + number(s.dictionaryFindings) : "") +
            ",\"not_validated\":" + number(s.notValidated) + ",\"messages\":" + number(s.messages) +
            ",\"messages_with_findings\":" + number(s.messagesWithFindings) +
            ",\"lines_passed_over\":" + number(s.linesPassedOver) + "}}");
    }
    out_.endLine();
}
