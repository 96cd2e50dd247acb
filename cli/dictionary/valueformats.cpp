/*
 * Checks whether a field value's text has the lexical form its FIX dictionary type asks for.
 * validFormat switches on the type and hands the value to small scanners for digits, dates, clock
 * times, time zones, decimals and space-separated parts. Each scanner works on the string_view
 * alone and tests length or position before it reads a digit at a fixed place.
 */
#include "valueformats.h"

namespace kxdict {
namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}
bool upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool letter(char c) {
    return upper(c) || (c >= 'a' && c <= 'z');
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!digit(c)) return false;
    return true;
}

// The value of the n digits at s[at], or -1 when they are not all digits.
int digitsAt(std::string_view s, std::size_t at, std::size_t n) {
    // Too short a view gives -1 like a non-digit, so callers can pass fixed offsets without first
    // checking the length.
    if (at + n > s.size()) return -1;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!digit(s[i])) return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

bool inRange(int v, int low, int high) {
    return v >= low && v <= high;
}

bool leapYear(int y) {
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must already be 1 to 12. date() guarantees this because && stops at inRange(m, 1, 12)
    // before daysIn runs.
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// YYYYMMDD
bool date(std::string_view s) {
    if (s.size() != 8) return false;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 4, 2), d = digitsAt(s, 6, 2);
    // The year may be any four digits, even 0000. E.g. 20240229 passes, 20230229 fails on day 29 >
    // 28, and 20241301 fails on the month.
    return y >= 0 && inRange(m, 1, 12) && inRange(d, 1, daysIn(y, m));
}

// Optional fraction of a second: '.' then 3, 6, 9 or 12 digits (milli to pico).
bool fraction(std::string_view s) {
    if (s.empty()) return true;
    if (s[0] != '.') return false;
    const std::string_view digits = s.substr(1);
    const std::size_t n = digits.size();
    // E.g. ".123" and ".123456" pass, while ".12" and "." fail.
    return (n == 3 || n == 6 || n == 9 || n == 12) && allDigits(digits);
}

// HH:MM:SS[.fraction]; seconds up to 60 for a leap second.
bool time(std::string_view s) {
    // Only the first eight characters are fixed; the rest must be a valid fraction or nothing, so
    // "12:00:00x" fails.
    if (s.size() < 8 || s[2] != ':' || s[5] != ':') return false;
    return inRange(digitsAt(s, 0, 2), 0, 23) && inRange(digitsAt(s, 3, 2), 0, 59) &&
           inRange(digitsAt(s, 6, 2), 0, 60) && fraction(s.substr(8));
}

// HH:MM[:SS[.fraction]] then Z or +hh[:mm] or -hh[:mm].
bool zonedTime(std::string_view s) {
    // The clock part contains none of Z, + or -, so the first of them starts the zone. A zone
    // before index 5 leaves no room for HH:MM.
    std::size_t zone = s.find_first_of("Z+-");
    if (zone == std::string_view::npos || zone < 5) return false;
    const std::string_view clock = s.substr(0, zone), offset = s.substr(zone);
    // Five characters is the HH:MM form; anything longer must pass time().
    const bool clockOk = clock.size() == 5
                             ? clock[2] == ':' && inRange(digitsAt(clock, 0, 2), 0, 23) &&
                                   inRange(digitsAt(clock, 3, 2), 0, 59)
                             : time(clock);
    if (!clockOk) return false;
    if (offset == "Z") return true;
    if (offset.size() != 3 && offset.size() != 6) return false;
    // Hours of the offset up to 14. E.g. "12:30+05:30" passes, while "+5" (size 2) and "+15" fail.
    if (!inRange(digitsAt(offset, 1, 2), 0, 14)) return false;
    return offset.size() == 3 || (offset[3] == ':' && inRange(digitsAt(offset, 4, 2), 0, 59));
}

bool integer(std::string_view s) {
    // A lone "-" leaves an empty string, which allDigits rejects.
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    return allDigits(s);
}

bool decimal(std::string_view s) {
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    const std::size_t dot = s.find('.');
    if (dot == std::string_view::npos) return allDigits(s);
    const std::string_view whole = s.substr(0, dot), part = s.substr(dot + 1);
    // Either side of the point may be empty but not both, so "-.5" and "5." pass and "." fails. No
    // exponent or '+' is taken.
    return (whole.empty() || allDigits(whole)) && (part.empty() || allDigits(part)) &&
           !(whole.empty() && part.empty());
}

bool alphanumeric(std::string_view s, std::size_t low, std::size_t high) {
    // Upper-case letters and digits only, e.g. Currency "USD"; "usd" fails.
    if (s.size() < low || s.size() > high) return false;
    for (char c : s)
        if (!upper(c) && !digit(c)) return false;
    return true;
}

bool monthYear(std::string_view s) {
    // "202403" is a month, "202403w2" a week (1 to 5) and "20240315" a full date; seven characters
    // fail in date().
    if (s.size() < 6) return false;
    if (digitsAt(s, 0, 4) < 0 || !inRange(digitsAt(s, 4, 2), 1, 12)) return false;
    if (s.size() == 6) return true;
    if (s.size() == 8 && s[6] == 'w') return inRange(digitsAt(s, 7, 1), 1, 5);
    return date(s);
}

// Parts separated by single spaces, each non-empty and, when singleChar, one character.
bool parts(std::string_view s, bool singleChar) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = s.find(' ', start);
        // The count up to the next space or the end. A leading, trailing or doubled space gives an
        // empty part, so "A B" passes and "A  B" fails.
        const std::size_t n = (end == std::string_view::npos ? s.size() : end) - start;
        if (n == 0 || (singleChar && n != 1)) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace

bool validFormat(FieldType type, std::string_view value) {
    // Empty is rejected for every type, String and Data included.
    if (value.empty()) return false;
    switch (type) {
        case FieldType::String:
        case FieldType::Data:
            return true;
        case FieldType::Char:
            // Exactly one character, and a space is not one.
            return value.size() == 1 && value[0] != ' ';
        case FieldType::Boolean:
            return value == "Y" || value == "N";
        case FieldType::Int:
            return integer(value);
        case FieldType::NonNegativeInt:
            return allDigits(value);
        case FieldType::TagNum:
            // A tag number has no leading zero, so "0" and "035" fail.
            return allDigits(value) && value[0] != '0';
        case FieldType::DayOfMonth:
            // One or two digits, 1 to 31, e.g. "7" and "31"; "00" and "32" fail.
            return value.size() <= 2 && inRange(digitsAt(value, 0, value.size()), 1, 31);
        case FieldType::Float:
            return decimal(value);
        case FieldType::Currency:
            return alphanumeric(value, 3, 3);
        case FieldType::Country:
            return value.size() == 2 && upper(value[0]) && upper(value[1]);
        case FieldType::Exchange:
            return alphanumeric(value, 1, 4);
        case FieldType::Language:
            return value.size() == 2 && letter(value[0]) && letter(value[1]);
        case FieldType::UtcTimestamp:
            // YYYYMMDD-HH:MM:SS is 17 characters, e.g. "20240315-12:30:00", optionally followed by
            // a fraction.
            return value.size() >= 17 && value[8] == '-' && date(value.substr(0, 8)) &&
                   time(value.substr(9));
        case FieldType::TimeOnly:
            return time(value);
        case FieldType::Date:
            return date(value);
        case FieldType::MonthYear:
            return monthYear(value);
        case FieldType::TzTimestamp:
            // More than nine characters, so at least one follows the '-' for zonedTime to judge.
            return value.size() > 9 && value[8] == '-' && date(value.substr(0, 8)) &&
                   zonedTime(value.substr(9));
        case FieldType::TzTimeOnly:
            return zonedTime(value);
        case FieldType::MultipleCharValue:
            return parts(value, true);
        case FieldType::MultipleStringValue:
            return parts(value, false);
    }
    return false;
}

}  // namespace kxdict
