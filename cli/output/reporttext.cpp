/*
 * Text helpers for the HTML report. htmlText escapes control characters, reads the result as
 * UTF-16 from the program's default character set, and joins surrogate pairs into code points. It
 * then writes markup characters as entities and every non-ASCII code point as a hexadecimal
 * reference, so its output is plain ASCII. findingHtml builds one finding as a line of markup.
 * meaningOf looks a value up in a field's list of values.
 */
#include "reporttext.h"

#include <algorithm>
#include <cstdio>

#include "kxutil/kxwstring.h"
#include "lineoutput.h"

namespace {

std::string reference(unsigned value) {
    char text[16];
    // For example, 0xE9 becomes "&#xE9;".
    std::snprintf(text, sizeof text, "&#x%X;", value);
    return text;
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
            // A high unit followed by a low one forms one code point: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. A surrogate that is not part of a pair becomes
            // U+FFFD.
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
                    out += reference(c);
                }
        }
    }
    return out;
}

std::string findingHtml(const Finding& f) {
    std::string place;
    if (f.where && f.where->line > 0) {
        place = std::to_string(f.where->line);
        if (f.where->column > 0) place += ":" + std::to_string(f.where->column);
        place = "<span class=\"at\">" + place + "</span> ";
    }
    return place + "<span class=\"kind-" + std::to_string(f.kind) + "\">" + kindName(f.kind) +
           "</span>: " + htmlText(f.shownText());
}

std::string meaningOf(const kxdict::FieldDef& field, const std::string& value) {
    // This is a binary search, so field.values must be sorted by value; a value missing from the
    // list gives an empty meaning.
    const auto found = std::lower_bound(field.values.begin(), field.values.end(), value,
                                        [](const std::pair<std::string, std::string>& v,
                                           const std::string& key) { return v.first < key; });
    return found != field.values.end() && found->first == value ? found->second : "";
}
