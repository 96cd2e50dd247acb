/*
 * Reads the leading decimal number of a byte or UTF-16 view, and narrows it to int for group
 * counts. Both overloads share one template that gathers the magnitude unsigned, saturates it at
 * the bound for its sign, and applies the sign last.
 */
#include "fixprsr/decimal.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <type_traits>

namespace {

template <typename Char>
int64_t readDecimal(std::basic_string_view<Char> text) {
    const auto code = [&text](size_t at) {
        return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(text[at]));
    };
    const auto isDigit = [&code](size_t at) { return code(at) >= '0' && code(at) <= '9'; };
    size_t i = 0;
    while (i < text.size() && !isDigit(i) && std::iswspace(static_cast<wint_t>(code(i))) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (code(i) == '+' || code(i) == '-')) {
        negative = code(i) == '-';
        ++i;
    }
    // The magnitude is gathered unsigned, so that the lowest value, whose magnitude has
    // no positive counterpart, is reached without overflow.
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // A minus sign raises the bound by one. For "9223372036854775808" the positive limit's last
    // digit is 7 and 8 exceeds it, giving INT64_MAX. The negative limit's last digit is 8, so all
    // 19 digits fit and the result is INT64_MIN.
    const uint64_t limit = negative ? kMax + 1 : kMax;
    // No division per digit: past limit / 10, or at it with a digit beyond the last.
    const uint64_t tenth = limit / 10;
    const uint64_t lastDigit = limit % 10;
    uint64_t magnitude = 0;
    for (; i < text.size() && isDigit(i); ++i) {
        const uint64_t digit = code(i) - '0';
        if (magnitude > tenth || (magnitude == tenth && digit > lastDigit)) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(magnitude);
    // Negated as -(m - 1) - 1 so that a magnitude of 2^63 never has to fit in a positive int64_t.
    return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
}

}  // namespace

int64_t leadingDecimal(std::u16string_view text) {
    return readDecimal(text);
}

int64_t leadingDecimal(std::string_view text) {
    return readDecimal(text);
}

template <typename Char>
int repetitionCount(std::basic_string_view<Char> text) {
    return static_cast<int>(std::clamp<int64_t>(
        leadingDecimal(text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Instantiated here because the header declares the template without a body.
template int repetitionCount(std::string_view text);
template int repetitionCount(std::u16string_view text);
