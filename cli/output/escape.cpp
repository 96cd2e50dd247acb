#include "escape.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#if defined(_WIN32)
#include <windows.h>
#endif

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

#if defined(_WIN32)
// Text in the ANSI code page as UTF-8, the only text the JSON library reads.
std::string utf8Of(const std::string& text) {
    const int n = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0)), L'\0');
    const int w = static_cast<int>(wide.size());
    MultiByteToWideChar(CP_ACP, 0, text.data(), n, wide.data(), w);
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), w, nullptr, 0,
                                                            nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), w, out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr);
    return out;
}

void inUtf8(nlohmann::ordered_json& value) {
    if (value.is_string()) value = utf8Of(value.get_ref<const std::string&>());
    if (!value.is_structured()) return;
    for (auto& member : value) inUtf8(member);
}
#endif

}  // namespace

std::string escapeControls(const std::string& text) {
    return replaceControls(text, [](unsigned c) { return hexEscape("\\x%02x", c); });
}

std::string jsonText(nlohmann::ordered_json value) {
#if defined(_WIN32)
    inUtf8(value);
#endif
    // ASCII where text is not UTF-8, so that any code page reads it.
    const std::string dumped =
        value.dump(-1, ' ', !kUtf8, nlohmann::json::error_handler_t::replace);
    // DEL and the C1 controls, which the library writes raw, and \b and \f, which it
    // writes short, as \uNNNN like the other controls.
    std::string out;
    out.reserve(dumped.size());
    for (size_t i = 0; i < dumped.size(); ++i) {
        if (dumped[i] == '\\' && (dumped[i + 1] == 'b' || dumped[i + 1] == 'f')) {
            out += hexEscape("\\u%04x", dumped[++i] == 'b' ? '\b' : '\f');
        } else if (const int c = control(dumped, i); c == 0x7F || c >= 0x80) {
            out += hexEscape("\\u%04x", static_cast<unsigned>(c));
            if (c >= 0x80) ++i;
        } else {
            out += dumped[i];
            if (dumped[i] == '\\') out += dumped[++i];  // an escape's second character
        }
    }
    return out;
}
