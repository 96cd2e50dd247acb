/*
 * Converts units to the narrow text the program prints: UTF-16 goes through the default character
 * set, and bytes are first widened one character per byte, then narrowed the same way.
 */
#include "location.h"

#include "kxutil/kxstring.h"
#include "kxutil/kxwstring.h"

std::string printable(const char16_t* units, size_t count) {
    KXString narrow;
    narrow.Assign(units, KX_CSET_DEFAULT, static_cast<int32_t>(count));
    return std::string(narrow.c_str(), static_cast<size_t>(narrow.length()));
}

std::string printable(const unsigned char* units, size_t count) {
    KXWString wide;
    wide.Assign(reinterpret_cast<const char*>(units), KX_CSET_BYTE, static_cast<int32_t>(count));
    return printable(wide.c_str(), static_cast<size_t>(wide.length()));
}
