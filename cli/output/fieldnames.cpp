/*
 * Maps field tags to names by a text scan of a schema. Each "<Field>" starts a span that ends at
 * its "</Field>" or at the next "<Field>", whichever comes first. The Tag and Name found inside
 * that span are paired.
 */
#include "fieldnames.h"

#include <vector>

#include "wholefile.h"

namespace {

// The text of the first <element> in xml[from, to), trimmed; empty when there is none.
std::string elementText(const std::string& xml, const std::string& element, size_t from,
                        size_t to) {
    const std::string open = "<" + element + ">";
    const size_t start = xml.find(open, from);
    // find answers npos when the element is absent, which is never below to, so a missing element
    // also returns empty here.
    if (start >= to) return {};
    const size_t first = start + open.size();
    const size_t end = xml.find("</" + element + ">", first);
    if (end > to) return {};
    const char* blank = " \t\r\n";
    const size_t a = xml.find_first_not_of(blank, first);
    if (a >= end) return {};
    return xml.substr(a, xml.find_last_not_of(blank, end - 1) + 1 - a);
}

}  // namespace

FieldNames scanFieldNames(const std::string& xml) {
    FieldNames names;
    for (size_t at = xml.find("<Field>"); at != std::string::npos;
         at = xml.find("<Field>", at + 1)) {
        // When neither is found, end is npos and the whole rest of the text is searched.
        const size_t end = std::min(xml.find("</Field>", at), xml.find("<Field>", at + 1));
        const std::string tag = elementText(xml, "Tag", at, end);
        const std::string name = elementText(xml, "Name", at, end);
        // emplace keeps the first name given for a tag; a later Field with the same tag is
        // ignored.
        if (!tag.empty() && !name.empty()) names.emplace(tag, name);
    }
    return names;
}

FieldNames loadFieldNames(const std::string& path) {
    std::vector<char> bytes;
    if (!readWhole(path, bytes)) return {};
    return scanFieldNames(std::string(bytes.begin(), bytes.end()));
}
