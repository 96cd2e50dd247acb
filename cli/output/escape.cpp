#include "escape.h"

#include <cstdio>

namespace {

// Text is UTF-8, but in the ANSI code page on Windows, which has no C1 controls.
#if defined(_WIN32)
constexpr bool kUtf8 = false;
#else
constexpr bool kUtf8 = true;
#endif

std::string hexEscape(const char* format, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The control character text[i] begins, or -1; a C1 control is the two bytes C2 80 to C2 9F.
int control(const std::string& text, size_t i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u == 0x7F) return u;
    if (!kUtf8 || u != 0xC2 || i + 1 >= text.size()) return -1;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F ? next : -1;
}

// text with its control characters written by `escape`.
template <typename Escape>
std::string replaceControls(const std::string& text, Escape escape) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = control(text, i);
        if (c < 0) {
            out += text[i];
            continue;
        }
        if (c >= 0x80) ++i;  // the second byte of a C1 control
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += escape(static_cast<unsigned>(c));
        }
    }
    return out;
}

}  // namespace

std::string escapeControls(const std::string& text) {
    return replaceControls(text, [](unsigned c) { return hexEscape("\\x%02x", c); });
}

std::string jsonString(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return '"' + replaceControls(quoted, [](unsigned c) { return hexEscape("\\u%04x", c); }) + '"';
}
