/*
 * Turns findings and summaries into single lines for the text and JSON outputs. A text line reads
 * "file:line:column: kind: text (place in words)", coloured when asked. A JSON line is an ordered
 * object whose optional keys appear only when they hold something. LineSink writes one line per
 * finding and per file, and one for the run, each ended by endLine. quiet drops findings and file
 * summaries but not the run summary. kindName gives the words for a finding's kind, which the HTML
 * report uses too.
 */
#include "lineoutput.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "colour.h"
#include "kxapi/batcherr.h"
#include "kxvfixfindings.h"

namespace {

// "field 54 Side=Z", or "field 54=Z" when the field has no name.
std::string fieldInWords(const Finding& f) {
    // The caller must have checked that f.where is set.
    const std::string& field = f.where->field;
    if (f.fieldName.empty()) return escapeControls(field);
    // The name goes between the tag and "=value": "54=Z" with name Side gives "54 Side=Z".
    const size_t eq = std::min(field.find('='), field.size());  // a tag alone has none
    return escapeControls(field.substr(0, eq)) + ' ' + escapeControls(f.fieldName) +
           escapeControls(field.substr(eq));
}

// "message 3, MsgType D NewOrderSingle, field 54 Side=Z", or "end of file"; in a file read
// as one stream ", offset 18231" after a place on line 1.
std::string placeInWords(const Finding& f) {
    const Location& at = *f.where;
    std::string words;
    // Outside any message the place is only "end of file" when at the end, else empty.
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
    // Field errors get their own ink; every other kind uses the error ink.
    const Ink ink = f.kind == KXVAL_FIELD_ERROR ? Ink::FieldError : Ink::Error;
    std::string line = inked(place + ':', Ink::Place, colour) + ' ' +
                       inked(std::string(kindName(f.kind)) + ':', ink, colour) + ' ' +
                       escapeControls(f.shownText());
    const std::string words = f.where ? placeInWords(f) : std::string();
    // Without any words there are no parentheses.
    if (!words.empty()) line += " (" + words + ')';
    return line;
}

std::string number(int64_t n) {
    return std::to_string(n);
}

nlohmann::ordered_json findingObject(const Finding& f, const std::string& source) {
    nlohmann::ordered_json out = {
        {"file", f.file},       {"kind", f.kind},       {"kind_name", kindName(f.kind)},
        {"code", f.codeName()}, {"message", f.message}, {"source", source},
        {"result", f.result}};
    // reject_reason and reject_text appear only for a dictionary check with a reason, and
    // reject_text repeats the message.
    if (!f.check.empty()) {
        out["check"] = f.check;
        if (f.rejectReason >= 0) {
            out["reject_reason"] = f.rejectReason;
            out["reject_text"] = f.message;
        }
    }
    if (f.where) {
        const Location& at = *f.where;
        // Offset and line are always written, whatever their values; column is written only when
        // known.
        out["offset"] = at.offset;
        out["line"] = at.line;
        if (at.column > 0) out["column"] = at.column;
        if (at.message > 0) {
            out["message_number"] = at.message;
            out["msg_type"] = at.msgType;
        }
        if (!at.field.empty()) out["field"] = at.field;
        int32_t tag = 0;
        std::optional<std::string> value;
        // tag and value appear only when the field parses as a tag, and value is absent for a tag
        // alone.
        if (splitField(at.field, tag, value)) {
            out["tag"] = tag;
            if (value) out["value"] = *value;
        }
        // Each of these strings is written only when not empty, in this order, which ordered_json
        // keeps.
        const std::pair<const char*, const std::string*> texts[] = {
            {"field_name", &f.fieldName},
            {"value_meaning", &f.valueMeaning},
            {"msg_type_name", &f.msgTypeName},
            {"msg_seq_num", &f.ids.msgSeqNum},
            {"sending_time", &f.ids.sendingTime},
            {"cl_ord_id", &f.ids.clOrdId},
            {"sender_comp_id", &f.ids.senderCompId},
            {"target_comp_id", &f.ids.targetCompId},
        };
        for (const auto& [member, text] : texts)
            if (!text->empty()) out[member] = *text;
        if (at.atEnd) out["at_end"] = true;
    }
    if (!f.note.empty()) out["note"] = f.note;
    return out;
}

nlohmann::ordered_json fileSummaryObject(const FileEnd& file) {
    const FileSummary& s = file.summary;
    nlohmann::ordered_json out = {
        {"source", file.source},  {"result", file.result},
        {"framing", s.framing},   {"delimiter", s.delimiter},
        {"messages", s.messages}, {"messages_with_findings", s.messagesWithFindings}};
    // dictionary_findings appears only when the checks ran, and sits before lines_passed_over.
    if (s.judged) out["dictionary_findings"] = file.dictionaryFindings;
    out["lines_passed_over"] = s.linesPassedOver;
    return out;
}

}  // namespace

std::string findingJson(const Finding& f, const std::string& source) {
    return jsonText(findingObject(f, source));
}

std::string fileSummaryJson(const FileEnd& file) {
    return jsonText(fileSummaryObject(file));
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
    // quiet drops the finding and its note alike.
    if (quiet_) return;
    if (format_ == OutputFormat::Text) {
        out_.write(textLine(f, colour_));
        out_.endLine();
        // The note takes its own line, placed under the finding's file.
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
    // A file not read (no framing) gets no summary line.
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
        // The wrapper key tells a file summary apart from a finding object on the same stream.
        out_.write(jsonText({{"file_summary", fileSummaryObject(file)}}));
    }
    out_.endLine();
}

// The run summary is written even when quiet.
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
        nlohmann::ordered_json counts = {{"files", s.files}, {"findings", s.findings}};
        if (s.judged) counts["dictionary_findings"] = s.dictionaryFindings;
        counts["not_validated"] = s.notValidated;
        counts["messages"] = s.messages;
        counts["messages_with_findings"] = s.messagesWithFindings;
        counts["lines_passed_over"] = s.linesPassedOver;
        out_.write(jsonText({{"summary", counts}}));
    }
    out_.endLine();
}
