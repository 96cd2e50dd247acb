/*
 * Writes a SARIF 2.1.0 log as a stream. The constructor writes the head, with the tool and a rule
 * table built from kFindingTexts, and leaves the results array open. Each finding then adds one
 * result line, with a comma before every result after the first. finish closes the array and adds
 * the invocations, so it must come once, after the last finding.
 */
#include "sarif.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "escape.h"
#include "kxvfixfindings.h"

namespace {

// The table's texts are ASCII.
std::string ascii(std::u16string_view text) {
    // Each UTF-16 unit becomes one char.
    return std::string(text.begin(), text.end());
}

// "Field T failed to match specified value", "reading stopped: ...".
std::string ruleText(const KXFindingText& t) {
    if (t.finding == KXFinding::Other) return "A finding another plug-in words otherwise";
    std::string text = ascii(t.text);
    // A text with a suffix has the field's tag shown as T between the two parts.
    if (!t.suffix.empty()) text += "T" + ascii(t.suffix);
    if (t.more) text += "...";
    return text;
}

// A message left unjudged was still validated: the rest stop a check or a file.
const char* levelOf(KXFinding code) {
    // NotJudged is the only code given the warning level.
    return code == KXFinding::NotJudged ? "warning" : "error";
}

nlohmann::ordered_json rules() {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // The ruleIndex of a result is the finding's code number. It points at the right rule only
    // while kFindingTexts lists the codes in order, starting from zero.
    for (const KXFindingText& t : kFindingTexts)
        out.push_back({{"id", t.code},
                       {"shortDescription", {{"text", ruleText(t)}}},
                       {"defaultConfiguration", {{"level", levelOf(t.finding)}}}});
    return out;
}

bool unreserved(unsigned char c) {
    // The slash is kept as it is, so the separators of a path survive encoding.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::string percentEncoded(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            char code[4];
            // Each other byte becomes a percent sign and two hex digits; for example, a space
            // becomes "%20".
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out;
}

nlohmann::ordered_json location(const Finding& f) {
    nlohmann::ordered_json physical = {{"artifactLocation", {{"uri", uriOf(f.file)}}}};
    if (f.where) {
        const Location& at = *f.where;
        nlohmann::ordered_json region = nlohmann::ordered_json::object();
        // The line and column are written only when known; the byte offset is written whenever the
        // finding has a place.
        if (at.line > 0) {
            region["startLine"] = at.line;
            if (at.column > 0) region["startColumn"] = at.column;
        }
        region["byteOffset"] = at.offset;
        physical["region"] = region;
    }
    return nlohmann::ordered_json::array({{{"physicalLocation", physical}}});
}

// What the text output says after the finding, for people reading the log.
nlohmann::ordered_json properties(const std::string& source, const Finding& f) {
    nlohmann::ordered_json out = {{"source", source}};
    // The message number and MsgType are written only for a place inside a numbered message.
    if (f.where && f.where->message > 0) {
        out["message_number"] = f.where->message;
        out["msg_type"] = f.where->msgType;
    }
    if (f.where && !f.where->field.empty()) out["field"] = f.where->field;
    if (!f.check.empty()) out["check"] = f.check;
    if (!f.note.empty()) out["note"] = f.note;
    return out;
}

}  // namespace

SarifSink::SarifSink(Output& out, const std::string& version) : out_(out) {
    const nlohmann::ordered_json tool = {
        {"driver", {{"name", "kxvalidate"}, {"version", version}, {"rules", rules()}}}};
    // The log stays open at its results, which follow one a line.
    out_.write(
        "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\","
        "\"runs\":[{\"tool\":" +
        jsonText(tool) + ",\"columnKind\":\"unicodeCodePoints\",\"results\":[");
    out_.endLine();
}

void SarifSink::finding(const std::string& source, const Finding& f) {
    nlohmann::ordered_json result = {{"ruleId", f.codeName()},
                                     {"ruleIndex", static_cast<int64_t>(f.code)},
                                     {"level", levelOf(f.code)},
                                     {"message", {{"text", f.shownText()}}}};
    // A finding whose file is "?" has no locations.
    if (f.file != "?") result["locations"] = location(f);
    result["properties"] = properties(source, f);
    out_.write((first_ ? "" : ",") + jsonText(result));
    first_ = false;
    out_.endLine();
}

void SarifSink::finish(const Summary& summary) {
    const nlohmann::ordered_json invocations = {
        {{"executionSuccessful", summary.notValidated == 0}}};
    out_.write("],\"invocations\":" + jsonText(invocations) + "}]}");
    out_.endLine();
}

std::string uriOf(const std::string& path) {
#if defined(_WIN32)
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    const bool drive = slashed.size() > 2 && slashed[1] == ':' && slashed[2] == '/';
    if (drive) return "file:///" + slashed.substr(0, 2) + percentEncoded(slashed.substr(2));
#else
    const std::string& slashed = path;
#endif
    if (!slashed.empty() && slashed[0] == '/') return "file://" + percentEncoded(slashed);
    return percentEncoded(slashed);
}
