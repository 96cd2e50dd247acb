// tagNumber of a tag in a byte source, without a branch per digit: the walk asks it for
// every field it reads.
#pragma once

#include <cstdint>
#include <cstring>

// The n bytes at p may be followed by up to 8 - n bytes of anything, which are read.
inline int32_t byteTagNumber(const char* p, size_t n) {
    if (n - 1 >= 5) return -1;
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Bytes in memory order, the first lowest: the machines built for are little-endian.
    const uint64_t keep = ~uint64_t{0} >> (64 - 8 * n);
    const uint64_t digits = (word & keep) - (0x3030303030303030 & keep);
    // A digit is below 10: adding 0x76 leaves its byte's top bit clear. A byte that was
    // below "0" borrowed and shows a top bit as well.
    const uint64_t outOfRange = ((digits + (0x7676767676767676 & keep)) | digits) & keep;
    if ((outOfRange & 0x8080808080808080) != 0 || (digits & 0xFF) == 0) return -1;
    // Digits to the high end, zeros (leading digits 0) below, then pairs, fours, eights.
    uint64_t value = digits << (8 * (8 - n));
    value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FF;
    value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFF;
    value = (value * 10000 + (value >> 32)) & 0x00000000FFFFFFFF;
    return static_cast<int32_t>(value);
}
