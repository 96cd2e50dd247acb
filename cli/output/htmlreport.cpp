/*
 * Writes the report page as findings come. Each finding's row goes straight to the output, inside
 * the findings table that kHead opens. Each file's section is built in the Spill: its heading,
 * then its message articles, then its summary head. finish copies the sections after the table.
 * Per finding, begin() opens the file's section once and gather() holds findings of the current
 * message. writeMessage() writes that message's article when a different message arrives. count()
 * feeds the charts and row() writes the table line. shown() supplies a message's fields, which may
 * come before or after its first finding. fileDone() flushes the last message, adds the file's
 * head and its line in the run table, and resets the per-file state.
 */
#include "htmlreport.h"

#include <utility>

#include "barchart.h"
#include "kxapi/batcherr.h"
#include "lineoutput.h"

namespace {

// Tags and MsgTypes counted for a file's charts; past this many, new ones are one bar.
constexpr size_t kNamesCounted = 1000;

// This opens the page and the findings table, whose tbody takes rows until finish closes it. The
// CSS order values put the heading and the run summary above the findings, and a file's h2 and
// head above its articles, although those are written later.
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>kxvalidate report</title>
<style>
body { margin: 0; background: #f4f6f8; color: #1f2328; font: 14px/1.45 system-ui, sans-serif; }
main { display: flex; flex-direction: column; gap: 16px; max-width: 1280px; margin: 0 auto; padding: 24px; }
h1 { order: -2; margin: 0; font-size: 22px; }
#run { order: -1; }
section, article { background: #fff; border: 1px solid #d0d7de; border-radius: 6px; padding: 12px 16px; }
section.file { display: flex; flex-direction: column; gap: 8px; }
section.file > h2 { order: -2; }
section.file > .head { order: -1; }
article { border-color: #e3e7eb; padding: 6px 12px; scroll-margin-top: 8px; }
article:target { border-color: #cf222e; }
summary { cursor: pointer; }
summary h3 { display: inline; margin: 0; font-size: 15px; }
h2 { margin: 0 0 8px; font-size: 17px; overflow-wrap: anywhere; }
h3 { margin: 0 0 4px; font-size: 15px; }
table { border-collapse: collapse; }
th, td { padding: 3px 10px 3px 0; text-align: left; vertical-align: top; }
.facts th { font-weight: normal; color: #57606a; padding-right: 24px; }
.facts td { font-size: 15px; padding-right: 24px; }
.files th, .fields th, .list th { border-bottom: 2px solid #d0d7de; }
.files td, .fields td, .list td { border-bottom: 1px solid #eaeef2; }
.list { width: 100%; font-size: 13px; }
.list td.file { overflow-wrap: anywhere; max-width: 220px; }
.fields { width: 100%; table-layout: fixed; margin-top: 6px; }
.fields col.tag { width: 70px; }
.fields col.name { width: 150px; }
.fields col.value { width: 26%; }
.fields td, .fields th { padding-left: 8px; }
.tag, .value { font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
.value { overflow-wrap: anywhere; }
.name, .count { color: #57606a; }
.prefix { font-family: ui-monospace, "DejaVu Sans Mono", monospace; background: #eaeef2; border-radius: 3px; padding: 0 4px; }
tr.faulty { background: #ffebe9; }
tr.faulty td { border-bottom-color: #ffcecb; }
tr.gap td { color: #57606a; font-style: italic; }
.finding { color: #a40e26; }
.at, .place { color: #57606a; font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
.more, .none { color: #57606a; margin: 4px 0 8px; }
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
.bar-type { fill: #1a7f37; }
.bar-tag { fill: #0969da; }
.bar-other { fill: #8c959f; }
ul { margin: 4px 0; padding-left: 20px; }
</style>
</head>
<body>
<main>
<h1>kxvalidate report</h1>
<section id="findings">
<h2>Findings</h2>
<table class="list"><thead><tr><th>File</th><th>Place</th><th>Message</th><th>MsgType</th><th>Field</th><th>Value</th><th>Code</th><th>Finding</th></tr></thead><tbody>
)";

std::string number(int64_t n) {
    return std::to_string(n);
}

// Only 1 takes the singular: plural(0, "file", "files") gives "0 files".
std::string plural(int64_t n, const char* one, const char* many) {
    return number(n) + " " + (n == 1 ? one : many);
}

// A code, tag or MsgType with its name: "<span class=tag>54</span> Side".
std::string named(const std::string& code, const std::string& name) {
    // An empty code gives an empty cell, so any name is dropped too.
    if (code.empty()) return "";
    return "<span class=\"tag\">" + htmlText(code) + "</span>" +
           (name.empty() ? "" : " " + htmlText(name));
}

struct Result {
    const char* words;
    const char* style;
};

// Not validated wins over any count of findings.
Result resultOf(const FileEnd& file) {
    if (file.result == BATCH_NOT_PERFORMED) return {"not validated", "result-not-validated"};
    if (file.findings > 0) return {"findings", "result-findings"};
    return {"clean", "result-clean"};
}

// The file's summary: one row of figures under their names.
std::string facts(const FileEnd& file) {
    const Result result = resultOf(file);
    std::string names = "<th>Result</th><th>Result code</th><th>Findings</th>";
    std::string values = "<td class=\"" + std::string(result.style) + "\">" + result.words +
                         "</td><td>" + number(file.result) + "</td><td>" + number(file.findings) +
                         "</td>";
    const FileSummary& s = file.summary;
    // The dictionary column appears only when the checks ran, and the framing columns only when
    // the file was read.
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

HtmlReport::HtmlReport(Output& out, FindingNames* names) : out_(out), names_(names) {
    // The head goes out at construction, so the table is open before the first row.
    out_.write(kHead);
}

void HtmlReport::begin(const std::string& source) {
    // begin is called for each finding and again from fileDone, so a file without findings still
    // gets exactly one heading.
    if (file_.begun) return;
    file_.begun = true;
    sections_.write("<section class=\"file\" id=\"" + fileId() + "\">\n<h2>" + htmlText(source) +
                    "</h2>\n");
}

void HtmlReport::finding(const std::string& source, const Finding& f) {
    begin(source);
    const int64_t in = f.where ? f.where->message : 0;
    // A finding with no location or message number 0, or from a validation not performed, is
    // listed under the file's other findings, not in a message.
    const bool inMessage = in > 0 && f.result != BATCH_NOT_PERFORMED;
    if (!inMessage) {
        if (file_.others.size() < kOthersListed) {
            file_.others.push_back(f);
        } else {
            ++file_.othersLeft;
        }
    }
    // This is tested before the count grows. Only the first kFindingsListed findings of a file get
    // rows and are gathered into articles, while count() below sees every finding.
    const bool listed = file_.listed < static_cast<int64_t>(kFindingsListed);
    if (listed && inMessage) gather(f);
    count(f);
    if (!listed) {
        ++file_.unlisted[std::string(f.codeName())];
        return;
    }
    ++file_.listed;
    ++listedInRun_;
    // The row links to its message's article, or for other findings to the file's section.
    row(source, f, inMessage ? messageId(in) : fileId());
}

void HtmlReport::shown(const std::string& /*source*/, const ShownMessage& message) {
    // A message matching the one being gathered fills it if still empty. Anything else waits in
    // `next`, and only the latest wait: a later message replaces it.
    if (message.start.message == file_.message.number && !file_.message.shown) {
        file_.message.shown = message;
    } else {
        file_.next = message;
    }
}

void HtmlReport::gather(const Finding& f) {
    const int64_t in = f.where->message;
    if (in != file_.message.number) {
        // The article is already in the Spill, so a late finding for that message gets its row and
        // counts but no place in the article.
        if (file_.articles.count(in) != 0) return;  // written already: its row links to it
        writeMessage();
        file_.message.number = in;
        // Names are looked up once per message; without names_, an empty Message is used.
        file_.names = names_ ? names_->of(*f.where) : FindingNames::Message();
        // The waiting message is used only when it is this one; either way it is dropped here.
        if (file_.next && file_.next->start.message == in) file_.message.shown = file_.next;
        file_.next.reset();
    }
    if (file_.message.findings.size() < kFindingsPerMessage) {
        file_.message.findings.push_back(f);
    } else {
        ++file_.message.findingsLeft;
    }
}

void HtmlReport::writeMessage() {
    // Number 0 means no message is being gathered.
    if (file_.message.number == 0) return;
    sections_.write(messageArticle(messageId(file_.message.number), file_.message, *file_.names));
    file_.articles.insert(file_.message.number);
    file_.message = ReportedMessage();
    file_.names.reset();
}

std::string HtmlReport::fieldName(const Finding& f, const std::string& tag) const {
    int32_t number = 0;
    std::optional<std::string> value;
    // The finding's own fieldName is used only when the field it was met at carries this tag: for
    // tag "54", the field "54=Z" matches but "540=1" does not, because "=" must follow.
    if (!f.fieldName.empty() && f.where &&
        f.where->field.compare(0, tag.size() + 1, tag + "=") == 0)
        return f.fieldName;
    // Otherwise the name comes from the dictionary of the message being gathered, and only for
    // findings in that message. splitField reads a bare tag as its number.
    const bool current = f.where && f.where->message == file_.message.number && file_.names;
    if (!current || !splitField(tag, number, value)) return "";
    const kxdict::FieldDef* def = file_.names->field(number);
    return def ? def->name : "";
}

void HtmlReport::count(const Finding& f) {
    ++file_.kinds[f.kind];
    const auto add = [](std::map<std::string, Named>& counts, const std::string& key,
                        const std::string& name) {
        // Keys taken from damaged data can be many: past a bound, the new ones are one bar.
        const bool room = counts.size() < kNamesCounted || counts.count(key) != 0;
        Named& n = counts[!room ? "other" : key.empty() ? "(none)" : key];
        // The first non-empty name met for a key is kept.
        if (n.name.empty()) n.name = name;
        ++n.count;
    };
    const std::string tag = f.tag();
    add(file_.tags, tag, fieldName(f, tag));
    // A MsgType is counted only for findings inside a message.
    if (f.where && f.where->message > 0) add(file_.msgTypes, f.where->msgType, f.msgTypeName);
}

void HtmlReport::row(const std::string& source, const Finding& f, const std::string& anchor) {
    std::string place = "(file)", message, msgType, value;
    if (f.where) {
        const Location& at = *f.where;
        // The place is "line" or "line:column", and "(file)" when there is no line.
        if (at.line > 0)
            place = number(at.line) + (at.column > 0 ? ":" + number(at.column) : std::string());
        if (at.message > 0) {
            message = number(at.message);
            msgType = named(at.msgType, f.msgTypeName);
        }
        int32_t tag = 0;
        std::optional<std::string> read;
        // There are three cases: end of message; a field of another tag, shown as where the
        // finding was met (a finding about 448 met at "447=D" shows "at 447=D"); else the field's
        // value with its meaning.
        if (at.atEnd) {
            value = "<span class=\"name\">(end of the message)</span>";
        } else if (splitField(at.field, tag, read) && read && std::to_string(tag) != f.tag()) {
            // A finding about another tag than the field it was met at ("448 is missing").
            value = "at <span class=\"value\">" + htmlText(at.field) + "</span>";
        } else if (read) {
            value = "<span class=\"value\">" + htmlText(*read) + "</span>" +
                    (f.valueMeaning.empty()
                         ? ""
                         : " <span class=\"name\">" + htmlText(f.valueMeaning) + "</span>");
        }
    }
    // f.tag() fills the Field column and is the tag compared with the field above.
    const std::string tag = f.tag();
    // A finding about another file (the schema, "?") names it.
    const std::string about = f.file != source ? htmlText(f.file) + ": " : "";
    std::string line = "<tr><td class=\"file\">" + htmlText(source) + "</td><td><a href=\"#" +
                       anchor + "\">" + place + "</a></td><td>" + message + "</td><td>" + msgType +
                       "</td><td>" + named(tag, fieldName(f, tag)) + "</td><td>" + value +
                       "</td><td class=\"tag\">" + std::string(f.codeName()) +
                       "</td><td><span class=\"kind-" + number(f.kind) + "\">" + kindName(f.kind) +
                       "</span>: " + about + htmlText(f.shownText());
    out_.write(line + "</td></tr>\n");
}

void HtmlReport::fileDone(const FileEnd& file) {
    begin(file.source);
    writeMessage();
    // Unlisted findings are totalled, with codes in the map's sorted order: CheckSum 3 and
    // UnknownTag 2 give "5 more findings not listed, by code: CheckSum 3, UnknownTag 2".
    if (!file_.unlisted.empty()) {
        std::string codes;
        int64_t total = 0;
        for (const auto& [code, n] : file_.unlisted) {
            codes += (codes.empty() ? "" : ", ") + code + " " + number(n);
            total += n;
        }
        out_.write("<tr class=\"unlisted\"><td class=\"file\">" + htmlText(file.source) +
                   "</td><td><a href=\"#" + fileId() + "\">(file)</a></td><td colspan=\"6\">" +
                   plural(total, "more finding", "more findings") +
                   " not listed, by code: " + codes + "</td></tr>\n");
    }
    const Result result = resultOf(file);
    // The run's file table stays in memory until finish writes it.
    rows_ += "<tr><td><a href=\"#" + fileId() + "\">" + htmlText(file.source) +
             "</a></td><td class=\"" + result.style + "\">" + result.words + "</td><td>" +
             number(file.findings) + "</td><td>" + number(file.summary.messages) + "</td><td>" +
             number(file.summary.messagesWithFindings) + "</td></tr>\n";
    std::string head = "<div class=\"head\">\n" + facts(file);
    // Charts appear only for a file with findings, and the MsgType chart only when some finding
    // lay in a message.
    if (file.findings > 0) {
        std::vector<Bar> kinds, types, tags;
        for (const auto& [kind, n] : file_.kinds)
            kinds.push_back({kindName(kind), n, "bar-" + number(kind)});
        for (const auto& [type, n] : file_.msgTypes)
            types.push_back({type + (n.name.empty() ? "" : " " + n.name), n.count, "bar-type"});
        for (const auto& [tag, n] : file_.tags)
            tags.push_back({tag + (n.name.empty() ? "" : " " + n.name), n.count, "bar-tag"});
        head += "<div class=\"charts\">" + barChart("Findings by kind", kinds) +
                (types.empty() ? "" : barChart("Findings by MsgType", types)) +
                barChart("Findings by field", tags) + "</div>\n";
    }
    std::string others;
    for (const Finding& f : file_.others) {
        const bool atEnd = f.where && f.where->atEnd;
        const std::string about = f.file != file.source ? htmlText(f.file) + ": " : "";
        others += "<li>" + about + findingHtml(f) + (atEnd ? " (end of file)" : "") + "</li>";
    }
    if (file_.othersLeft > 0)
        others +=
            "<li>" + plural(file_.othersLeft, "more finding", "more findings") + " not listed</li>";
    if (!others.empty())
        head += "<h3>Other findings</h3>\n<ul class=\"findings\">" + others + "</ul>\n";
    // Messages with findings that got no article: 5 messages with findings and 3 articles give "2
    // more messages".
    const int64_t more =
        file.summary.messagesWithFindings - static_cast<int64_t>(file_.articles.size());
    if (more > 0)
        head += "<p class=\"more\">" + plural(more, "more message", "more messages") +
                " with findings not shown: only the messages of the first " +
                number(kFindingsListed) + " findings are.</p>\n";
    // The head is written after the articles, and the CSS order shows it above them.
    sections_.write(head + "</div>\n</section>\n");
    // files_ grows only after the file's last use of fileId and messageId, so the next file's
    // anchors differ.
    ++files_;
    file_ = FileState();
}

std::string HtmlReport::finish(const Summary& s) {
    // This row appears only when no file listed a single finding.
    if (listedInRun_ == 0)
        out_.write("<tr><td colspan=\"8\" class=\"none\">No findings.</td></tr>\n");
    out_.write("</tbody></table>\n</section>\n");
    // The sections follow the closed table. If the copy fails, the Spill's error is returned and
    // the page is left without its end.
    if (!sections_.copyTo(out_)) return sections_.error();
    out_.write(
        "<section id=\"run\">\n<h2>Summary</h2>\n<p>" + plural(s.files, "file", "files") + ", " +
        plural(s.findings, "finding", "findings") +
        (s.judged ? " (" + number(s.dictionaryFindings) + " by the dictionary checks)" : "") +
        ", " + number(s.notValidated) + " not validated; " +
        plural(s.messages, "message", "messages") + " validated, " +
        number(s.messagesWithFindings) + " with findings, " +
        plural(s.linesPassedOver, "line", "lines") +
        " passed over.</p>\n<table class=\"files\"><thead><tr><th>File</th><th>Result</th>"
        "<th>Findings</th><th>Messages</th><th>With findings</th></tr></thead><tbody>\n" +
        rows_ + "</tbody></table>\n</section>\n</main>\n</body>\n</html>\n");
    return "";
}
