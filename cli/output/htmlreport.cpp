#include "htmlreport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "kxapi/batcherr.h"
#include "kxutil/kxwstring.h"
#include "kxvfixfindings.h"
#include "lineoutput.h"

namespace {

// A chart's bars: the largest first, the rest summed in one.
constexpr size_t kBars = 8;
// Bounds of what a file's section holds while its findings come.
constexpr size_t kTagsCounted = 1000;
constexpr size_t kOthersListed = 1000;
constexpr size_t kFindingsPerMessage = 1000;

constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>kxvalidate report</title>
<style>
body { margin: 0; background: #f4f6f8; color: #1f2328; font: 14px/1.45 system-ui, sans-serif; }
main { display: flex; flex-direction: column; gap: 16px; max-width: 1100px; margin: 0 auto; padding: 24px; }
h1 { order: -2; margin: 0; font-size: 22px; }
#run { order: -1; }
section, article { background: #fff; border: 1px solid #d0d7de; border-radius: 6px; padding: 12px 16px; }
article { margin: 12px 0 0; border-color: #e3e7eb; }
h2 { margin: 0 0 8px; font-size: 17px; overflow-wrap: anywhere; }
h3 { margin: 0 0 4px; font-size: 15px; }
table { border-collapse: collapse; }
th, td { padding: 3px 10px 3px 0; text-align: left; vertical-align: top; }
.facts th { font-weight: normal; color: #57606a; padding-right: 24px; }
.facts td { font-size: 15px; padding-right: 24px; }
.files th, .fields th { border-bottom: 2px solid #d0d7de; }
.files td, .fields td { border-bottom: 1px solid #eaeef2; }
.fields { width: 100%; table-layout: fixed; }
.fields col.tag { width: 80px; }
.fields col.name { width: 200px; }
.fields col.value { width: 34%; }
.fields td, .fields th { padding-left: 8px; }
.tag, .value { font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
.value { overflow-wrap: anywhere; }
.name { color: #57606a; }
tr.faulty { background: #ffebe9; }
tr.faulty td { border-bottom-color: #ffcecb; }
.finding { color: #a40e26; }
.at { color: #57606a; font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
.place, .more, .none { color: #57606a; margin: 4px 0 8px; }
.kind-2 { color: #8250df; font-weight: 600; }
.kind-3 { color: #cf222e; font-weight: 600; }
.result-clean { color: #1a7f37; font-weight: 600; }
.result-findings { color: #cf222e; font-weight: 600; }
.result-not-validated { color: #9a6700; font-weight: 600; }
.charts { display: flex; flex-wrap: wrap; gap: 24px; margin: 8px 0; }
.chart text { font: 12px system-ui, sans-serif; fill: #1f2328; }
.chart .caption { font-weight: 600; }
.bar-2 { fill: #8250df; }
.bar-3 { fill: #cf222e; }
.bar-tag { fill: #0969da; }
.bar-other { fill: #8c959f; }
ul { margin: 4px 0; padding-left: 20px; }
</style>
</head>
<body>
<main>
<h1>kxvalidate report</h1>
)";

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "&#x%X;", value);
    return text;
}

std::string number(int64_t n) {
    return std::to_string(n);
}

std::string plural(int64_t n, const char* one, const char* many) {
    return number(n) + " " + (n == 1 ? one : many);
}

struct Result {
    const char* words;
    const char* style;
};

Result resultOf(const FileEnd& file) {
    if (file.result == BATCH_NOT_PERFORMED) return {"not validated", "result-not-validated"};
    if (file.findings > 0) return {"findings", "result-findings"};
    return {"clean", "result-clean"};
}

std::string kindText(int32_t kind) {
    return "<span class=\"kind-" + number(kind) + "\">" + kindName(kind) + "</span>";
}

// "3:187 field error: Field 54 failed to match specified value"
std::string findingText(const Finding& f) {
    std::string place;
    if (f.where && f.where->line > 0) {
        place = number(f.where->line);
        if (f.where->column > 0) place += ":" + number(f.where->column);
        place = "<span class=\"at\">" + place + "</span> ";
    }
    return place + kindText(f.kind) + ": " + htmlText(f.shownText());
}

struct Bar {
    std::string label;
    int64_t count;
    std::string style;
};

// Horizontal bars with their labels and counts, as inline SVG.
std::string chart(const std::string& caption, std::vector<Bar> bars) {
    std::stable_sort(bars.begin(), bars.end(),
                     [](const Bar& a, const Bar& b) { return a.count > b.count; });
    if (bars.size() > kBars) {
        int64_t rest = 0;
        for (size_t i = kBars - 1; i < bars.size(); ++i) rest += bars[i].count;
        bars.resize(kBars - 1);
        bars.push_back({"other", rest, "bar-other"});
    }
    constexpr int kLabel = 110, kLength = 200, kRow = 22;
    const int height = 24 + kRow * static_cast<int>(bars.size());
    const int64_t most = bars.empty() ? 1 : std::max<int64_t>(bars.front().count, 1);
    std::string svg =
        "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"360\" "
        "height=\"" +
        number(height) + "\" role=\"img\" aria-label=\"" + htmlText(caption) +
        "\"><text class=\"caption\" x=\"0\" y=\"14\">" + htmlText(caption) + "</text>";
    int y = 24;
    for (const Bar& bar : bars) {
        const int64_t length = std::max<int64_t>(1, kLength * bar.count / most);
        const std::string label =
            bar.label.size() > 16 ? bar.label.substr(0, 15) + "..." : bar.label;
        svg += "<text x=\"0\" y=\"" + number(y + 12) + "\">" + htmlText(label) +
               "</text><rect class=\"" + bar.style + "\" x=\"" + number(kLabel) + "\" y=\"" +
               number(y) + "\" width=\"" + number(length) +
               "\" height=\"16\" rx=\"2\"/><text x=\"" + number(kLabel + length + 6) + "\" y=\"" +
               number(y + 12) + "\">" + number(bar.count) + "</text>";
        y += kRow;
    }
    return svg + "</svg>";
}

std::string charts(const std::map<int32_t, int64_t>& kinds,
                   const std::map<std::string, int64_t>& tags) {
    std::vector<Bar> byKind;
    for (const auto& [kind, count] : kinds)
        byKind.push_back({kindName(kind), count, "bar-" + number(kind)});
    std::vector<Bar> byTag;
    for (const auto& [tag, count] : tags) byTag.push_back({tag, count, "bar-tag"});
    return "<div class=\"charts\">" + chart("Findings by kind", byKind) +
           chart("Findings by tag", byTag) + "</div>\n";
}

// The file's summary: one row of figures under their names.
std::string facts(const FileEnd& file) {
    const Result result = resultOf(file);
    std::string names = "<th>Result</th><th>Result code</th><th>Findings</th>";
    std::string values = "<td class=\"" + std::string(result.style) + "\">" + result.words +
                         "</td><td>" + number(file.result) + "</td><td>" + number(file.findings) +
                         "</td>";
    const FileSummary& s = file.summary;
    if (s.judged) {
        names += "<th>By the dictionary checks</th>";
        values += "<td>" + number(file.dictionaryFindings) + "</td>";
    }
    if (!s.framing.empty()) {
        names +=
            "<th>Messages validated</th><th>With findings</th><th>Lines passed over</th>"
            "<th>Framing</th><th>Delimiter</th>";
        values += "<td>" + number(s.messages) + "</td><td>" + number(s.messagesWithFindings) +
                  "</td><td>" + number(s.linesPassedOver) + "</td><td>" + htmlText(s.framing) +
                  "</td><td class=\"tag\">" + htmlText(s.delimiter) + "</td>";
    }
    return "<table class=\"facts\"><tr>" + names + "</tr><tr>" + values + "</tr></table>\n";
}

}  // namespace

std::string htmlText(const std::string& text) {
    const std::string shown = escapeControls(text);
    KXWString wide;
    wide.Assign(shown.c_str(), KX_CSET_DEFAULT, static_cast<int32_t>(shown.size()));
    const char16_t* u = wide.c_str();
    const int32_t n = wide.length();
    std::string out;
    out.reserve(shown.size());
    for (int32_t i = 0; i < n; ++i) {
        unsigned c = u[i];
        if (c >= 0xD800 && c < 0xE000) {
            const bool pair = c < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000;
            c = pair ? 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00u) : 0xFFFD;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else {
                    out += hex(c);
                }
        }
    }
    return out;
}

HtmlReport::HtmlReport(Output& out, FindingNames* names) : out_(out), names_(names) {
    out_.write(kHead);
}

void HtmlReport::finding(const std::string& /*source*/, const Finding& f) {
    ++file_.kinds[f.kind];
    const std::string tag = f.tag();
    // Tags taken from damaged data can be many: past a bound, the new ones are one bar.
    const bool room = file_.tags.size() < kTagsCounted || file_.tags.count(tag) != 0;
    ++file_.tags[!room ? "other" : tag.empty() ? "(none)" : tag];
    const int64_t in = f.where ? f.where->message : 0;
    if (in == 0 || f.result == BATCH_NOT_PERFORMED) {
        if (file_.others.size() < kOthersListed) {
            file_.others.push_back(f);
        } else {
            ++file_.othersLeft;
        }
        return;
    }
    const auto held = file_.byMessage.find(in);
    if (held != file_.byMessage.end()) {
        if (held->second.size() < kFindingsPerMessage) held->second.push_back(f);
    } else if (file_.byMessage.size() < kMessagesShown) {
        file_.byMessage[in].push_back(f);
    }
}

void HtmlReport::shown(const std::string& /*source*/, const ShownMessage& message) {
    if (file_.shown.size() < kMessagesShown) file_.shown.push_back(message);
}

void HtmlReport::fileDone(const FileEnd& file) {
    const std::string id = "file-" + number(++files_);
    const Result result = resultOf(file);
    rows_ += "<tr><td><a href=\"#" + id + "\">" + htmlText(file.source) + "</a></td><td class=\"" +
             result.style + "\">" + result.words + "</td><td>" + number(file.findings) +
             "</td><td>" + number(file.summary.messages) + "</td><td>" +
             number(file.summary.messagesWithFindings) + "</td></tr>\n";
    std::string head = "<section class=\"file\" id=\"" + id + "\">\n<h2>" + htmlText(file.source) +
                       "</h2>\n" + facts(file);
    if (file.findings > 0) head += charts(file_.kinds, file_.tags);
    out_.write(head);
    std::string others;
    for (const Finding& f : file_.others) {
        const bool atEnd = f.where && f.where->atEnd;
        // A finding about another file (the schema, "?") names it.
        const std::string about = f.file != file.source ? htmlText(f.file) + ": " : "";
        others += "<li>" + about + findingText(f) + (atEnd ? " (end of file)" : "") + "</li>";
    }
    if (file_.othersLeft > 0)
        others +=
            "<li>" + plural(file_.othersLeft, "more finding", "more findings") + " not listed</li>";
    if (!others.empty())
        out_.write("<h3>Other findings</h3>\n<ul class=\"findings\">" + others + "</ul>\n");
    int64_t shownCount = 0;
    for (const ShownMessage& m : file_.shown) {
        const auto findings = file_.byMessage.find(m.start.message);
        if (findings == file_.byMessage.end()) continue;
        message(m, findings->second);
        ++shownCount;
    }
    const int64_t more = file.summary.messagesWithFindings - shownCount;
    if (more > 0)
        out_.write("<p class=\"more\">" + plural(more, "more message", "more messages") +
                   " with findings not shown: the first " + number(shownCount) + " are.</p>\n");
    out_.write("</section>\n");
    file_ = Digest();
}

void HtmlReport::message(const ShownMessage& shown, const std::vector<Finding>& findings) {
    std::ostringstream page;
    const Location& at = shown.start;
    const FindingNames::Message names = names_ ? names_->of(at) : FindingNames::Message();
    std::vector<std::vector<const Finding*>> byField(shown.fields.size());
    std::string aside;  // findings that point at no field shown
    for (const Finding& held : findings) {
        const Finding* f = &held;
        const auto field =
            std::find_if(shown.fields.begin(), shown.fields.end(),
                         [f](const ShownField& s) { return s.offset == f->where->offset; });
        if (!f->where->atEnd && field != shown.fields.end()) {
            byField[static_cast<size_t>(field - shown.fields.begin())].push_back(f);
            continue;
        }
        aside += "<li>" + findingText(*f);
        if (f->where->atEnd) {
            aside += " (at the end of the message)";
        } else if (!f->where->field.empty()) {
            aside += " (field <span class=\"value\">" + htmlText(f->where->field) + "</span>)";
        }
        aside += "</li>";
    }
    page << "<article class=\"message\">\n<h3>Message " << at.message;
    if (!at.msgType.empty())
        page << ", MsgType <span class=\"tag\">" << htmlText(at.msgType) << "</span>";
    page << "</h3>\n<p class=\"place\">line " << at.line << ", column " << at.column << ", offset "
         << at.offset << "</p>\n";
    if (!shown.fields.empty()) {
        page << "<table class=\"fields\"><colgroup><col class=\"tag\"><col class=\"name\">"
                "<col class=\"value\"><col></colgroup><thead><tr><th>Tag</th><th>Name</th>"
                "<th>Value</th><th>Finding</th></tr></thead><tbody>\n";
        for (size_t i = 0; i < shown.fields.size(); ++i) {
            const ShownField& field = shown.fields[i];
            int32_t tag = 0;
            std::optional<std::string> value;
            const kxdict::FieldDef* def =
                splitField(field.tag, tag, value) ? names.field(tag) : nullptr;
            std::string marks;
            for (const Finding* f : byField[i])
                marks += (marks.empty() ? "" : "<br>") + findingText(*f);
            page << (marks.empty() ? "<tr>" : "<tr class=\"faulty\">") << "<td class=\"tag\">"
                 << htmlText(field.tag) << "</td><td class=\"name\">"
                 << (def ? htmlText(def->name) : "") << "</td><td class=\"value\">"
                 << htmlText(field.value) << "</td><td class=\"finding\">" << marks
                 << "</td></tr>\n";
        }
        page << "</tbody></table>\n";
    }
    if (shown.cut)
        page << "<p class=\"more\">The rest of this message is not shown: it is longer than "
             << kShownUnits << " characters, or its start was no longer held.</p>\n";
    if (!aside.empty()) page << "<ul class=\"findings\">" << aside << "</ul>\n";
    page << "</article>\n";
    out_.write(page.str());
}

void HtmlReport::finish(const Summary& s) {
    std::ostringstream page;
    page << "<section id=\"run\">\n<h2>Summary</h2>\n<p>" << plural(s.files, "file", "files")
         << ", " << plural(s.findings, "finding", "findings")
         << (s.judged ? " (" + number(s.dictionaryFindings) + " by the dictionary checks)" : "")
         << ", " << s.notValidated << " not validated; "
         << plural(s.messages, "message", "messages") << " validated, " << s.messagesWithFindings
         << " with findings, " << plural(s.linesPassedOver, "line", "lines")
         << " passed over.</p>\n<table class=\"files\"><thead><tr><th>File</th><th>Result</th>"
            "<th>Findings</th><th>Messages</th><th>With findings</th></tr></thead><tbody>\n"
         << rows_ << "</tbody></table>\n</section>\n</main>\n</body>\n</html>\n";
    out_.write(page.str());
}
