// Text from the data made safe to show: control characters (C0, DEL and the C1 controls
// U+0080 to U+009F, which terminals obey) never reach the output raw.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

// Text (UTF-8; the ANSI code page on Windows, which has no C1 controls) with each control
// character as \xNN (its code point), or \r, \n, \t; everything else unchanged.
std::string escapeControls(const std::string& text);
// A JSON value as compact JSON text in UTF-8 (ASCII on Windows, whose strings are in the
// ANSI code page): control characters as \uNNNN (or \r, \n, \t), bytes that are not
// UTF-8 as U+FFFD.
std::string jsonText(nlohmann::ordered_json value);
