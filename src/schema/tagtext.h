// What the schema and the walk need of a tag's text, in either character width: the text
// as one number, and the text as the host's string.
//
// The plug-in keeps text in KXWString and vectors, never in the standard library's strings:
// those allocate partly inside the C++ runtime, whose operator new is not the plug-in's.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kxutil/kxwstring.h"

// A tag of one to seven characters below 256 as one number: their codes, the first in the
// lowest byte, and the length in the top byte; 0 for any other tag. Two tags with a word
// are equal exactly when their words are, so most tags compare in one instruction.
using TagWord = uint64_t;

template <typename Char>
constexpr TagWord tagWord(std::basic_string_view<Char> tag) {
    if (tag.empty() || tag.size() > 7) return 0;
    TagWord word = TagWord{tag.size()} << 56;
    for (size_t i = 0; i < tag.size(); ++i) {
        const auto code = static_cast<TagWord>(static_cast<std::make_unsigned_t<Char>>(tag[i]));
        if (code > 255) return 0;
        word |= code << (8 * i);
    }
    return word;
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
