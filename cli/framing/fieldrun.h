// Runs of whole fields found a block of 64 bytes at a time: the finder's way through the
// common part of a message, where no unit needs deciding on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fieldrun {

// A block of 64 bytes and the bytes its look needs past it.
constexpr size_t kNeeds = 64 + 8;

// The bytes of text as one little-endian word, as x86 loads them.
constexpr uint64_t wordOf(std::string_view text) {
    uint64_t word = 0;
    for (size_t i = text.size(); i-- > 0;) word = word << 8 | static_cast<unsigned char>(text[i]);
    return word;
}

// A field that begins so needs the finder's unit-by-unit step: a BeginString, the CheckSum,
// or a field the finder captures (MsgType, ApplVerID). Eight bytes are readable at field.
inline bool needsStep(const unsigned char* field) {
    if (field[0] != '8' && field[0] != '1' && field[0] != '3') return false;
    uint64_t w = 0;
    std::memcpy(&w, field, sizeof w);
    const auto starts = [w](std::string_view s) {
        return (w & ((uint64_t{1} << 8 * s.size()) - 1)) == wordOf(s);
    };
    return starts("8=") || starts("10=") || starts("35=") || starts("1128=");
}

// From units[0], a field's start, while kNeeds bytes are left: the bytes up to and with the
// last delimiter `stop` that comes before any line break ("\n", "\r") and before any field
// that needs the step; 0 when there is none. high: a byte at or above 0x80 was looked at.
// 32 bytes at once where the processor can.
size_t take(const unsigned char* units, size_t count, unsigned char stop, bool& high);

// The same with SSE2 alone, and with AVX2 where the processor has it (hasAvx2()).
size_t takeSse2(const unsigned char* units, size_t count, unsigned char stop, bool& high);
size_t takeAvx2(const unsigned char* units, size_t count, unsigned char stop, bool& high);
bool hasAvx2();
// takeAvx2 was built for AVX2 (else it is takeSse2).
extern const bool kAvx2Built;

}  // namespace fieldrun
