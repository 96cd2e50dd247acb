/*
 * Builds the HTML article for one reported message: a folding block whose summary holds the
 * heading, the place, the trimmed text before the message and the finding count, followed by a
 * table of fields. messageArticle puts each finding on the shown field whose offset equals the
 * finding's offset. A finding goes to a separate list when no shown field matches or when it lies
 * at the message's end. fieldRows then picks the rows: each faulty field plus kNeighbours fields
 * on each side, with each run of skipped fields folded into one gap row. Names and value meanings
 * come from the dictionary of the message's version, through names and meaningOf.
 */
#include "messagearticle.h"

#include <algorithm>

#include "reporttext.h"

namespace {

// Only exactly one takes the singular, so plural(1, ...) gives "1 field" and plural(0, ...) gives
// "0 fields".
std::string plural(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One cell spans all five columns of the table, so a gap reads as a single row.
std::string gapRow(size_t hidden) {
    return "<tr class=\"gap\"><td colspan=\"5\">" +
           plural(static_cast<int64_t>(hidden), "field", "fields") + " not shown</td></tr>\n";
}

std::string fieldRow(const ShownField& field, const std::vector<const Finding*>& findings,
                     const FindingNames::Message& names) {
    int32_t tag = 0;
    std::optional<std::string> value;
    // If splitField cannot read a tag number, def stays null and both name columns of the row are
    // left empty.
    const kxdict::FieldDef* def = splitField(field.tag, tag, value) ? names.field(tag) : nullptr;
    std::string marks;
    // Several findings on one field share the one cell, split by line breaks; any finding at all
    // gives the row the faulty class.
    for (const Finding* f : findings) marks += (marks.empty() ? "" : "<br>") + findingHtml(*f);
    return std::string(findings.empty() ? "<tr>" : "<tr class=\"faulty\">") + "<td class=\"tag\">" +
           htmlText(field.tag) + "</td><td class=\"name\">" + (def ? htmlText(def->name) : "") +
           "</td><td class=\"value\">" + htmlText(field.value) + "</td><td class=\"name\">" +
           (def ? htmlText(meaningOf(*def, field.value)) : "") + "</td><td class=\"finding\">" +
           marks + "</td></tr>\n";
}

// The faulty fields and their neighbours, the others counted in gaps; the first fields
// when no finding points at a field.
std::string fieldRows(const ShownMessage& shown, const std::vector<std::vector<const Finding*>>& at,
                      const FindingNames::Message& names) {
    // at needs one entry per shown field; messageArticle builds it with the same size.
    const size_t n = shown.fields.size();
    std::vector<bool> wanted(n, false);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (at[i].empty()) continue;
        any = true;
        // The i > kNeighbours test keeps the unsigned start from wrapping below zero. With
        // kNeighbours 2, i = 1 marks fields 0 to 3, and i = 10 marks fields 8 to 12.
        for (size_t j = i > kNeighbours ? i - kNeighbours : 0; j <= i + kNeighbours && j < n; ++j)
            wanted[j] = true;
    }
    // With no faulty field, the first 2 * kNeighbours + 1 fields are shown (5 here), or every
    // field when the message has fewer.
    if (!any) std::fill(wanted.begin(), wanted.begin() + std::min(n, 2 * kNeighbours + 1), true);
    std::string rows;
    size_t hidden = 0;
    // Unwanted fields are counted, and each run is written as one gap just before the next shown
    // row or after the last one. With 20 fields and a finding on field 10 the rows are: "8 fields"
    // gap, fields 8 to 12, then a "7 fields" gap.
    for (size_t i = 0; i < n; ++i) {
        if (!wanted[i]) {
            ++hidden;
            continue;
        }
        if (hidden > 0) rows += gapRow(hidden);
        hidden = 0;
        rows += fieldRow(shown.fields[i], at[i], names);
    }
    return hidden > 0 ? rows + gapRow(hidden) : rows;
}

// Spaces and tabs are cut at both ends; a prefix of blanks only becomes empty, and then no prefix
// span is written.
std::string trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(" \t") + 1 - from);
}

}  // namespace

std::string messageArticle(const std::string& id, const ReportedMessage& m,
                           const FindingNames::Message& names) {
    // The place of its start when it was kept, else of its first finding.
    const Location& at = m.shown ? m.shown->start : *m.findings.front().where;
    std::string heading = "Message " + std::to_string(m.number);
    if (!at.msgType.empty()) {
        heading += ", MsgType <span class=\"tag\">" + htmlText(at.msgType) + "</span>";
        if (const kxdict::MessageDef* type = names.type(at.msgType))
            heading += " " + htmlText(type->name);
    }
    std::string place = "line " + std::to_string(at.line) + ", column " +
                        std::to_string(at.column) + ", offset " + std::to_string(at.offset);
    if (!m.shown) place = "first finding at " + place;
    std::string page = "<article class=\"message\" id=\"" + id + "\"><details><summary><h3>" +
                       heading + "</h3> <span class=\"place\">" + place + "</span>";
    const std::string prefix = m.shown ? trimmed(m.shown->prefix) : "";
    if (!prefix.empty()) page += " <span class=\"prefix\">" + htmlText(prefix) + "</span>";
    // The count covers the findings held plus those counted in findingsLeft but not held.
    page +=
        " <span class=\"count\">" +
        plural(static_cast<int64_t>(m.findings.size()) + m.findingsLeft, "finding", "findings") +
        "</span></summary>\n";

    // The empty vector gives fields something to refer to when nothing was kept, so the loop below
    // runs the same way in both cases.
    const std::vector<ShownField> none;
    const std::vector<ShownField>& fields = m.shown ? m.shown->fields : none;
    std::vector<std::vector<const Finding*>> byField(fields.size());
    std::string aside;  // findings that point at no field shown
    for (const Finding& f : m.findings) {
        // A finding matches a field by equal byte offset; if two fields had the same offset, the
        // first one would win.
        const auto field = std::find_if(fields.begin(), fields.end(), [&f](const ShownField& s) {
            return s.offset == f.where->offset;
        });
        // A finding at the message's end goes to the separate list even when its offset matches a
        // field.
        if (!f.where->atEnd && field != fields.end()) {
            byField[static_cast<size_t>(field - fields.begin())].push_back(&f);
            continue;
        }
        aside += "<li>" + findingHtml(f);
        if (f.where->atEnd) {
            aside += " (at the end of the message)";
        } else if (!f.where->field.empty()) {
            aside += " (field <span class=\"value\">" + htmlText(f.where->field) + "</span>)";
        }
        aside += "</li>";
    }
    // fields is non-empty only when shown is set, so the dereference inside this branch has
    // something to read.
    if (!fields.empty())
        page +=
            "<table class=\"fields\"><colgroup><col class=\"tag\"><col class=\"name\">"
            "<col class=\"value\"><col class=\"name\"><col></colgroup><thead><tr><th>Tag</th>"
            "<th>Name</th><th>Value</th><th>Meaning</th><th>Finding</th></tr></thead><tbody>\n" +
            fieldRows(*m.shown, byField, names) + "</tbody></table>\n";
    // Exactly one of these notes at most: one when the fields were not kept, the other when the
    // kept part was cut short.
    if (!m.shown)
        page += "<p class=\"more\">Its fields were not kept to be shown.</p>\n";
    else if (m.shown->cut)
        page += "<p class=\"more\">The rest of this message is not shown: it is longer than " +
                std::to_string(kShownUnits) + " characters, or its start was no longer held.</p>\n";
    if (m.findingsLeft > 0)
        page += "<p class=\"more\">" + plural(m.findingsLeft, "more finding", "more findings") +
                " not shown.</p>\n";
    if (!aside.empty()) page += "<ul class=\"findings\">" + aside + "</ul>\n";
    return page + "</details></article>\n";
}
