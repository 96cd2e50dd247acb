/*
 * Produces the schema text for an application dictionary, optionally layered over a session-layer
 * one. The dictionaries are folded, each group's places are merged, every tag used is resolved to
 * a name and a value pattern, and Writer lays everything out as XML. Failures come back in
 * SchemaText.error rather than as exceptions, because ConversionError is caught in schemaFor.
 * Warnings accumulate even when an error is returned later.
 */
#include "schemawriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "fold.h"
#include "groupmerge.h"

namespace kxdict {
namespace {

constexpr std::int32_t kBeginString = 8;
constexpr const char* kCreationDate = "2026-12-06";

struct SchemaField {
    std::string name;
    std::string pattern;  // empty when the values are not checked
};

struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Escapes only &, < and >, which element text needs; quotes are left as they are.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again; e.g. a%b with % replaced by &#37; gives a&#37;b.
std::string replaced(std::string text, char from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, 1, to);
    return text;
}

std::string versionOf(const Dictionary& d) {
    return std::to_string(d.major) + "." + std::to_string(d.minor);
}

std::string titleOf(const Dictionary& d) {
    std::string title = d.type + " " + versionOf(d);
    if (d.servicePack != 0) title += " SP" + std::to_string(d.servicePack);
    return title;
}

bool multipleValued(FieldType type) {
    return type == FieldType::MultipleCharValue || type == FieldType::MultipleStringValue;
}

// The tag's name and pattern over the dictionaries, the session layer's first.
SchemaField schemaField(const std::vector<const Dictionary*>& dictionaries, std::int32_t tag,
                        std::vector<std::string>& warnings) {
    // first is set for every tag that reaches here, because each such tag was looked up by name in
    // its dictionary when that dictionary was read.
    const FieldDef* first = nullptr;
    std::vector<std::string> values;
    for (const Dictionary* d : dictionaries) {
        const FieldDef* f = d->field(tag);
        if (f == nullptr) continue;
        if (first == nullptr) first = f;
        // Enum values are unioned across the dictionaries in first-seen order, starting with the
        // first dictionary's.
        for (const std::string& v : f->enumsAsWritten)
            if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    }
    // BeginString is pinned to the first dictionary's type and version without any service pack,
    // e.g. FIXT.1.1 when a transport dictionary is given; multiple-value fields get no pattern.
    if (tag == kBeginString)
        values.assign(1, dictionaries.front()->type + "." + versionOf(*dictionaries.front()));
    else if (multipleValued(first->type))
        values.clear();
    SchemaField field{first->name, {}};
    // An empty value, or one containing |, cannot be an alternative in a |-joined pattern, so the
    // field gets a warning and no pattern.
    if (std::any_of(values.begin(), values.end(), [](const std::string& v) {
            return v.empty() || v.find('|') != std::string::npos;
        })) {
        warnings.push_back(first->name +
                           " has a value that no pattern can express; its values are not checked");
        return field;
    }
    // E.g. values A, B and C give A|B|C; no values give an empty pattern, which leaves the field
    // unchecked.
    for (const std::string& v : values) field.pattern += (field.pattern.empty() ? "" : "|") + v;
    return field;
}

// Writes each group's member list once: a group nested somewhere only inside its parents (the
// validator keys every group by its counter tag, nested or not), one nested nowhere at the
// top level. A list needed at more than one place is declared once as the internal entity
// G.<counter> and referenced at each; the validator builds the same model from it.
class Writer {
  public:
    // checkAcyclic may throw ConversionError from here. places counts how often each counter
    // appears as a member across all the merged lists: 0 makes it a top-level group, and more than
    // 1 makes it a shared entity.
    Writer(std::map<std::int32_t, SchemaField> fields, std::map<std::int32_t, MemberTags> groups,
           const std::set<std::int32_t>& topFields)
        : fields_(std::move(fields)), groups_(std::move(groups)), topFields_(topFields) {
        for (const auto& entry : fields_)
            if (!topFields_.count(entry.first)) unnamed_.insert(entry.first);
        checkAcyclic();
        std::map<std::int32_t, int> places;
        for (const auto& entry : groups_)
            for (const auto& member : entry.second) ++places[member.first];
        for (const auto& entry : groups_) {
            const int n = places.count(entry.first) ? places[entry.first] : 0;
            if (n == 0) roots_.push_back(entry.first);
            if (n > 1) shared_.insert(entry.first);
        }
    }

    // The heading, then the header's fields in dictionary order, the other top-level
    // fields by tag and the top-level groups by counter tag.
    std::string text(const std::vector<std::int32_t>& headerTags,
                     const std::set<std::int32_t>& required,
                     const std::vector<std::pair<std::string, std::string>>& heading) {
        std::vector<std::string> out{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"};
        doctype(out);
        out.emplace_back("<Specification>");
        for (const auto& [element, text] : heading)
            out.push_back("  <" + element + ">" + escaped(text) + "</" + element + ">");
        out.emplace_back("  <Transaction>");
        // The header tags come first, in the order the fold gave them, then the remaining
        // top-level fields in ascending tag order; each of them is written with its name.
        std::vector<std::int32_t> top = headerTags;
        for (std::int32_t tag : topFields_)
            if (std::find(headerTags.begin(), headerTags.end(), tag) == headerTags.end())
                top.push_back(tag);
        for (std::int32_t tag : top)
            out.push_back("    " + fieldXml(tag, required.count(tag) != 0, true));
        // Optional: a required top-level group would be reported missing from every file
        // that lacks it, whatever its messages.
        for (std::int32_t counter : roots_) groupLines(counter, false, 2, out);
        out.emplace_back("  </Transaction>");
        out.emplace_back("</Specification>");
        std::string joined;
        for (const std::string& line : out) joined += line + "\n";
        return joined;
    }

  private:
    // Must pass before any writing, since groupLines and sequenceLines recurse through nested
    // groups with no guard of their own.
    void checkAcyclic() const {
        std::set<std::int32_t> done;
        std::vector<std::int32_t> path;
        for (const auto& entry : groups_) visit(entry.first, path, done);
    }

    // Depth-first, with path as the current chain and done as the counters already fully checked.
    // E.g. if A holds B and B holds A, then starting from A the path is A B when A is met again,
    // so the error names A.
    void visit(std::int32_t counter, std::vector<std::int32_t>& path,
               std::set<std::int32_t>& done) const {
        if (std::find(path.begin(), path.end(), counter) != path.end())
            throw ConversionError("group '" + fields_.at(counter).name + "' contains itself");
        if (done.count(counter)) return;
        path.push_back(counter);
        for (const auto& member : groups_.at(counter))
            if (groups_.count(member.first)) visit(member.first, path, done);
        path.pop_back();
        done.insert(counter);
    }

    // The validator reads neither Name nor Format and takes O by default: a field is named
    // once (at the top level, or where first written in a group), its Requirement only R.
    std::string fieldXml(std::int32_t tag, bool required, bool named = false) {
        // Naming erases the tag from unnamed_, so a group member is named only at its first write.
        // doctype runs before the body, so a field first met inside a shared entity is named
        // there.
        const SchemaField& field = fields_.at(tag);
        std::string xml = "<Field><Tag>" + std::to_string(tag) + "</Tag>";
        if (named || unnamed_.count(tag)) {
            unnamed_.erase(tag);
            xml += "<Name>" + escaped(field.name) + "</Name>";
        }
        if (required) xml += "<Requirement>R</Requirement>";
        if (!field.pattern.empty()) xml += "<Value>" + escaped(field.pattern) + "</Value>";
        return xml + "</Field>";
    }

    void groupLines(std::int32_t counter, bool required, std::size_t indent,
                    std::vector<std::string>& out) {
        // Two spaces per indent level. The counter field comes first, then either a reference to
        // the shared entity or the inline member sequence.
        const std::string pad(2 * indent, ' ');
        out.push_back(pad + "<Group>");
        out.push_back(pad + "  " + fieldXml(counter, required));
        if (shared_.count(counter))
            out.push_back(pad + "  &G." + std::to_string(counter) + ";");
        else
            sequenceLines(counter, indent + 1, out);
        out.push_back(pad + "</Group>");
    }

    void sequenceLines(std::int32_t counter, std::size_t indent, std::vector<std::string>& out) {
        const std::string pad(2 * indent, ' ');
        out.push_back(pad + "<Sequence>");
        // A member that is itself a counter is written as a nested group carrying its merged
        // requirement; any other member is written as a plain field.
        for (const auto& [tag, required] : groups_.at(counter)) {
            if (groups_.count(tag))
                groupLines(tag, required, indent + 1, out);
            else
                out.push_back(pad + "  " + fieldXml(tag, required));
        }
        out.push_back(pad + "</Sequence>");
    }

    void doctype(std::vector<std::string>& out) {
        // No DOCTYPE is written at all when no group is shared.
        if (shared_.empty()) return;
        out.emplace_back("<!DOCTYPE Specification [");
        for (std::int32_t counter : shared_) {
            std::vector<std::string> lines;
            // The sequence is rendered at indent 0 and its lines are joined with newlines; shared
            // groups nested inside it appear as their own entity references.
            sequenceLines(counter, 0, lines);
            std::string text;
            for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
            // An entity literal takes "%" and its quote only as character references.
            text = replaced(replaced(text, '%', "&#37;"), '"', "&#34;");
            out.push_back("<!ENTITY G." + std::to_string(counter) + " \"" + text + "\">");
        }
        out.emplace_back("]>");
    }

    std::map<std::int32_t, SchemaField> fields_;
    std::map<std::int32_t, MemberTags> groups_;
    const std::set<std::int32_t>& topFields_;
    std::set<std::int32_t> unnamed_;  // tags to name where first written
    std::vector<std::int32_t> roots_;
    std::set<std::int32_t> shared_;
};

}  // namespace

// The transport dictionary goes first, so its header fields lead, its field names win and
// BeginString takes its version.
SchemaText schemaFor(const Dictionary& application, const Dictionary* transport) {
    SchemaText result;
    std::vector<const Dictionary*> dictionaries;
    if (transport != nullptr) dictionaries.push_back(transport);
    dictionaries.push_back(&application);
    const Fold fold = foldDictionaries(dictionaries);
    // Without BeginString in the folded header, no schema is written, e.g. for an
    // application-layer dictionary given without a transport.
    if (std::find(fold.headerTags.begin(), fold.headerTags.end(), kBeginString) ==
        fold.headerTags.end()) {
        result.error =
            "the header has no BeginString; an application-layer dictionary needs its session "
            "layer's (--transport)";
        return result;
    }
    std::map<std::int32_t, MemberTags> groups = mergeGroups(fold.occurrences);
    // Collects every tag the schema writes: the top-level fields, the group counters and all the
    // group members.
    std::set<std::int32_t> tags = fold.topFields;
    for (const auto& [counter, members] : groups) {
        tags.insert(counter);
        for (const auto& member : members) tags.insert(member.first);
    }
    std::map<std::int32_t, SchemaField> fields;
    for (std::int32_t tag : tags) fields[tag] = schemaField(dictionaries, tag, result.warnings);
    std::string title = titleOf(application);
    if (transport != nullptr) title += " over " + titleOf(*transport);
    const std::vector<std::pair<std::string, std::string>> heading{
        {"Title", title},
        {"Subject", title + " messages, all in one transaction"},
        {"AuthorName", "dict2schema"},
        {"Version", "1"},
        {"CreationDate", kCreationDate},
        {"LastModified", kCreationDate},
        {"IndustryType", "Finance"},
        {"Standard", application.type},
        {"StdVersion", versionOf(application)}};
    // A group cycle surfaces here as the error text, and text is not set.
    try {
        result.text = Writer(std::move(fields), std::move(groups), fold.topFields)
                          .text(fold.headerTags, fold.required, heading);
    } catch (const ConversionError& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace kxdict
