// Text from the data made safe to show: control characters (C0, DEL and the C1 controls
// U+0080 to U+009F, which terminals obey) never reach the output raw.
#pragma once

#include <string>

// Text (UTF-8; the ANSI code page on Windows, which has no C1 controls) with each control
// character as \xNN (its code point), or \r, \n, \t; everything else unchanged.
std::string escapeControls(const std::string& text);
// UTF-8 text as a JSON string, quotes included: control characters as \uNNNN (or \r, \n,
// \t), quote and backslash escaped; the result is valid UTF-8 when the text is.
std::string jsonString(const std::string& text);
