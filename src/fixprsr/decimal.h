// Decimal numbers read from field values the way the C library's wcstol reads them, but
// saturating instead of overflowing.
#pragma once

#include <cstdint>
#include <string_view>

// Leading white space skipped, optional sign, digits up to the first non-digit; no digits
// gives 0. Values beyond the 64-bit range give its nearest bound.
int64_t leadingDecimal(std::u16string_view text);
int64_t leadingDecimal(std::string_view text);

// A group's count, clamped to the range of int.
template <typename Char>
int repetitionCount(std::basic_string_view<Char> text);
