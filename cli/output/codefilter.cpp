/*
 * Keeps the --select and --ignore entries as prefixes of finding codes, checking each against the
 * findings table when it is added, and matches a code against both lists when asked whether to
 * report it.
 */
#include "codefilter.h"

#include "kxvfixfindings.h"

namespace {

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool namesSomeCode(const std::string& entry) {
    if (entry.empty()) return false;
    for (const KXFindingText& t : kFindingTexts)
        if (startsWith(t.code, entry)) return true;
    return false;
}

bool matchesAny(std::string_view code, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries)
        if (startsWith(code, entry)) return true;
    return false;
}

}  // namespace

std::optional<std::string> CodeFilter::add(const std::string& list,
                                           std::vector<std::string>& into) {
    std::vector<std::string> entries;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        // Splits at every comma, so "KX4,,KX5" yields an empty middle entry and a trailing comma
        // an empty last one, and namesSomeCode rejects those.
        entries.push_back(list.substr(from, comma == std::string::npos ? comma : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // Every entry is checked before any is added, so a list with one unknown entry leaves the
    // filter unchanged.
    for (const std::string& entry : entries) {
        if (!namesSomeCode(entry)) return entry;
    }
    into.insert(into.end(), entries.begin(), entries.end());
    return std::nullopt;
}

bool CodeFilter::reports(std::string_view code) const {
    // Ignore wins: a code matching both lists is not reported.
    return (selected_.empty() || matchesAny(code, selected_)) && !matchesAny(code, ignored_);
}
