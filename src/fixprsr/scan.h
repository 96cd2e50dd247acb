// The scans every reader of fields is built on, a block of characters at a time: SSE2 on
// x86-64, AVX2 for long runs where the processor has it (chosen once, at start), plain
// loops elsewhere. A scan may read up to 128 bytes past the end it is given; the file
// proxy pads its window for this.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define KXVFIX_SCAN_SSE2 1
#endif

namespace scan {

// One instruction set's scans, for the choice at start and for tests.
struct Kernels {
    const char* (*findStop8)(const char*, const char*, char);
    const char16_t* (*findStop16)(const char16_t*, const char16_t*, char16_t);
    uint64_t (*sum8)(const char*, const char*);
    uint64_t (*sum16)(const char16_t*, const char16_t*);
};
enum class Isa { Avx2, Sse2, Plain };
// Null when this processor, or this build, has no such scans.
const Kernels* kernelsFor(Isa isa);

// The rest of a run that its first block did not end, and the sums: through the widest
// instructions the processor has.
const char* findStopFrom(const char* p, const char* end, char separator);
const char16_t* findStopFrom(const char16_t* p, const char16_t* end, char16_t separator);
// The sum of the characters' codes (bytes as 0 to 255).
uint64_t sum(const char* p, const char* end);
uint64_t sum(const char16_t* p, const char16_t* end);

// One bit for each of the 64 characters from p that is "=" or the separator, bit 0 for
// p[0]. Reads all 64, whatever lies past the window's end.
template <typename Char>
inline uint64_t stopMask(const Char* p, Char separator) {
#if KXVFIX_SCAN_SSE2
    uint64_t mask = 0;
    if constexpr (sizeof(Char) == 1) {
        const __m128i equals = _mm_set1_epi8('=');
        const __m128i stop = _mm_set1_epi8(static_cast<char>(separator));
        for (int i = 0; i < 4; ++i) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + i);
            const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(block, equals), _mm_cmpeq_epi8(block, stop))));
            mask |= uint64_t{bits} << (16 * i);
        }
    } else {
        const __m128i equals = _mm_set1_epi16('=');
        const __m128i stop = _mm_set1_epi16(static_cast<int16_t>(separator));
        for (int i = 0; i < 4; ++i) {
            const auto* units = reinterpret_cast<const __m128i*>(p) + 2 * i;
            const __m128i low = _mm_loadu_si128(units);
            const __m128i high = _mm_loadu_si128(units + 1);
            // Two bytes of compare result per unit, packed to one.
            const __m128i hits = _mm_packs_epi16(
                _mm_or_si128(_mm_cmpeq_epi16(low, equals), _mm_cmpeq_epi16(low, stop)),
                _mm_or_si128(_mm_cmpeq_epi16(high, equals), _mm_cmpeq_epi16(high, stop)));
            mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(hits))} << (16 * i);
        }
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        if (p[i] == Char('=') || p[i] == separator) mask |= uint64_t{1} << i;
    return mask;
#endif
}

// The first "=" or separator in [p, end); end when there is none. Most fields end within
// one block, which is looked at here, inline.
template <typename Char>
inline const Char* findStop(const Char* p, const Char* end, Char separator) {
#if KXVFIX_SCAN_SSE2
    if (p >= end) return end;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned mask;
    if constexpr (sizeof(Char) == 1) {
        mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('=')),
                         _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(separator))))));
    } else {
        mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16('=')),
                         _mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<int16_t>(separator))))));
    }
    constexpr int kPerBlock = 16 / sizeof(Char);
    if (mask != 0) {
        const Char* hit = p + __builtin_ctz(mask) / sizeof(Char);
        return hit < end ? hit : end;
    }
    return findStopFrom(p + kPerBlock, end, separator);
#else
    return findStopFrom(p, end, separator);
#endif
}

}  // namespace scan
