#include "sarif.h"

#include <cstdio>

#include "escape.h"
#include "kxvfixfindings.h"

namespace {

std::string number(int64_t n) {
    return std::to_string(n);
}

// The table's texts are ASCII.
std::string ascii(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// "Field T failed to match specified value", "reading stopped: ...".
std::string ruleText(const KXFindingText& t) {
    if (t.finding == KXFinding::Other) return "A finding another plug-in words otherwise";
    std::string text = ascii(t.text);
    if (!t.suffix.empty()) text += "T" + ascii(t.suffix);
    if (t.more) text += "...";
    return text;
}

// A message left unjudged was still validated: the rest stop a check or a file.
const char* levelOf(KXFinding code) {
    return code == KXFinding::NotJudged ? "warning" : "error";
}

std::string rules() {
    std::string out;
    for (const KXFindingText& t : kFindingTexts) {
        if (!out.empty()) out += ',';
        out += "{\"id\":" + jsonString(std::string(t.code)) +
               ",\"shortDescription\":{\"text\":" + jsonString(ruleText(t)) +
               "},\"defaultConfiguration\":{\"level\":\"" + levelOf(t.finding) + "\"}}";
    }
    return out;
}

bool unreserved(unsigned char c) {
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
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out;
}

std::string location(const Finding& f) {
    std::string out = "\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":" +
                      jsonString(uriOf(f.file)) + '}';
    if (f.where) {
        const Location& at = *f.where;
        out += ",\"region\":{";
        if (at.line > 0) {
            out += "\"startLine\":" + number(at.line) + ',';
            if (at.column > 0) out += "\"startColumn\":" + number(at.column) + ',';
        }
        out += "\"byteOffset\":" + number(at.offset) + '}';
    }
    return out + "}}]";
}

// What the text output says after the finding, for people reading the log.
std::string properties(const std::string& source, const Finding& f) {
    std::string out = "\"properties\":{\"source\":" + jsonString(source);
    if (f.where && f.where->message > 0)
        out += ",\"message_number\":" + number(f.where->message) +
               ",\"msg_type\":" + jsonString(f.where->msgType);
    if (f.where && !f.where->field.empty()) out += ",\"field\":" + jsonString(f.where->field);
    if (!f.check.empty()) out += ",\"check\":" + jsonString(f.check);
    if (!f.note.empty()) out += ",\"note\":" + jsonString(f.note);
    return out + '}';
}

}  // namespace

SarifSink::SarifSink(Output& out, const std::string& version) : out_(out) {
    out_.write(
        "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\","
        "\"runs\":[{\"tool\":{\"driver\":{\"name\":\"kxvalidate\",\"version\":" +
        jsonString(version) + ",\"rules\":[" + rules() +
        "]}},\"columnKind\":\"unicodeCodePoints\",\"results\":[");
    out_.endLine();
}

void SarifSink::finding(const std::string& source, const Finding& f) {
    std::string result = first_ ? "" : ",";
    first_ = false;
    result += "{\"ruleId\":" + jsonString(std::string(f.codeName())) +
              ",\"ruleIndex\":" + number(static_cast<int64_t>(f.code)) + ",\"level\":\"" +
              levelOf(f.code) + "\",\"message\":{\"text\":" + jsonString(f.shownText()) + "}";
    if (f.file != "?") result += ',' + location(f);
    out_.write(result + ',' + properties(source, f) + '}');
    out_.endLine();
}

void SarifSink::finish(const Summary& summary) {
    out_.write(std::string("],\"invocations\":[{\"executionSuccessful\":") +
               (summary.notValidated == 0 ? "true" : "false") + "}]}]}");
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
