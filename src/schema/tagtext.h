// What the schema and the walk need of a tag's text, in either character width: its
// number, and the text as the host's string.
//
// The plug-in keeps text in KXWString and vectors, never in the standard library's strings:
// those allocate partly inside the C++ runtime, whose operator new is not the plug-in's.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kxutil/kxwstring.h"

// The number a tag spells: digits only, no leading zero, at most five of them. Every other
// text has none (-1), so that a number stands for exactly one tag text.
template <typename Char>
int32_t tagNumber(std::basic_string_view<Char> tag) {
    // Unsigned differences: one comparison tells a digit (or a length) in range.
    const auto digit = [&tag](size_t i) {
        return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(tag[i])) - '0';
    };
    if (tag.size() - 1 >= 5 || digit(0) - 1 >= 9) return -1;
    uint32_t number = digit(0);
    for (size_t i = 1; i < tag.size(); ++i) {
        if (digit(i) >= 10) return -1;
        number = number * 10 + digit(i);
    }
    return static_cast<int32_t>(number);
}

// The text with each character as its code (a byte as 0 to 255).
template <typename Char>
KXWString wideText(std::basic_string_view<Char> text) {
    if constexpr (std::is_same_v<Char, char16_t>) {
        return KXWString(text.data(), static_cast<int32_t>(text.size()));
    } else {
        std::vector<char16_t> units;
        units.reserve(text.size());
        for (const Char c : text) units.push_back(static_cast<std::make_unsigned_t<Char>>(c));
        return KXWString(units.data(), static_cast<int32_t>(units.size()));
    }
}
