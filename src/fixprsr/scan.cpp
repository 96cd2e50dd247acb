/*
 * Finds the first "=" or separator in a run of characters, and sums the unsigned codes of a run,
 * for bytes and for UTF-16 units. Each job has a plain loop and, on x86, SSE2 and AVX2 versions.
 * kernelsFor offers the table for one instruction set when the processor supports it, and widest
 * picks the broadest one once, at static initialization, into kKernels. The functions of namespace
 * scan only forward through that table, so every call after start-up goes to the same kernels.
 */
#include "fixprsr/scan.h"

#include <initializer_list>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KXVFIX_SCAN_X86 1
#define KXVFIX_TARGET(isa) __attribute__((target(isa)))
#endif

namespace {

template <typename Char>
const Char* findStopPlain(const Char* p, const Char* end, Char separator) {
    for (; p < end; ++p)
        if (*p == Char('=') || *p == separator) return p;
    return end;
}

template <typename Char>
uint64_t sumPlain(const Char* p, const Char* end) {
    uint64_t total = 0;
    // Cast to unsigned so that a byte above 127 adds its code rather than a negative number.
    for (; p < end; ++p) total += static_cast<std::make_unsigned_t<Char>>(*p);
    return total;
}

#if KXVFIX_SCAN_X86
// Blocks of 16 bytes (SSE2) or 32 (AVX2). A stop found past end is no stop.
template <typename Char>
const Char* stopIn(const Char* p, const Char* end, unsigned mask) {
    // movemask gives one bit per byte, so a 16-bit match sets two bits: "=" at unit 3 sets bits 6
    // and 7, and 6 / 2 gives 3.
    const Char* hit = p + __builtin_ctz(mask) / sizeof(Char);
    // Whole blocks are loaded even when fewer units remain before end, so a match among the loaded
    // bytes past end is reported as end.
    return hit < end ? hit : end;
}

template <typename Char>
KXVFIX_TARGET("sse2")
const Char* findStopSse2(const Char* p, const Char* end, Char separator) {
    const bool bytes = sizeof(Char) == 1;
    const __m128i equals = bytes ? _mm_set1_epi8('=') : _mm_set1_epi16('=');
    const __m128i stop = bytes ? _mm_set1_epi8(static_cast<char>(separator))
                               : _mm_set1_epi16(static_cast<int16_t>(separator));
    for (; p < end; p += 16 / sizeof(Char)) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            bytes ? _mm_or_si128(_mm_cmpeq_epi8(block, equals), _mm_cmpeq_epi8(block, stop))
                  : _mm_or_si128(_mm_cmpeq_epi16(block, equals), _mm_cmpeq_epi16(block, stop));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return stopIn(p, end, mask);
    }
    return end;
}

template <typename Char>
KXVFIX_TARGET("avx2")
const Char* findStopAvx2(const Char* p, const Char* end, Char separator) {
    const bool bytes = sizeof(Char) == 1;
    const __m256i equals = bytes ? _mm256_set1_epi8('=') : _mm256_set1_epi16('=');
    const __m256i stop = bytes ? _mm256_set1_epi8(static_cast<char>(separator))
                               : _mm256_set1_epi16(static_cast<int16_t>(separator));
    for (; p < end; p += 32 / sizeof(Char)) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i hits = bytes ? _mm256_or_si256(_mm256_cmpeq_epi8(block, equals),
                                                     _mm256_cmpeq_epi8(block, stop))
                                   : _mm256_or_si256(_mm256_cmpeq_epi16(block, equals),
                                                     _mm256_cmpeq_epi16(block, stop));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
        if (mask != 0) return stopIn(p, end, mask);
    }
    return end;
}

// A unit's low and high bytes are summed apart, so no lane can overflow or go negative.
template <typename Char>
KXVFIX_TARGET("sse2")
uint64_t sumSse2(const Char* p, const Char* end) {
    constexpr int kPerBlock = 16 / sizeof(Char);
    const __m128i zero = _mm_setzero_si128();
    __m128i low = zero;
    __m128i high = zero;
    for (; end - p >= kPerBlock; p += kPerBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if constexpr (sizeof(Char) == 1) {
            // _mm_sad_epu8 against zero adds each half's eight bytes into a 64-bit lane, so each
            // block adds to two lanes.
            low = _mm_add_epi64(low, _mm_sad_epu8(block, zero));
        } else {
            low =
                _mm_add_epi64(low, _mm_sad_epu8(_mm_and_si128(block, _mm_set1_epi16(0xFF)), zero));
            // The units' high bytes are shifted down and summed on their own, and their total is
            // scaled by 256 at the end, so unit 0x0141 counts 0x41 + (1 << 8) = 321.
            high = _mm_add_epi64(high, _mm_sad_epu8(_mm_srli_epi16(block, 8), zero));
        }
    }
    alignas(16) uint64_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 2), high);
    // Lanes 0 and 1 hold the low sum and lanes 2 and 3 the high one, which stays zero for bytes.
    // Units past the last whole block go through the plain loop.
    return lanes[0] + lanes[1] + ((lanes[2] + lanes[3]) << 8) + sumPlain(p, end);
}

template <typename Char>
KXVFIX_TARGET("avx2")
uint64_t sumAvx2(const Char* p, const Char* end) {
    constexpr int kPerBlock = 32 / sizeof(Char);
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = zero;
    __m256i high = zero;
    for (; end - p >= kPerBlock; p += kPerBlock) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if constexpr (sizeof(Char) == 1) {
            low = _mm256_add_epi64(low, _mm256_sad_epu8(block, zero));
        } else {
            low = _mm256_add_epi64(
                low, _mm256_sad_epu8(_mm256_and_si256(block, _mm256_set1_epi16(0xFF)), zero));
            high = _mm256_add_epi64(high, _mm256_sad_epu8(_mm256_srli_epi16(block, 8), zero));
        }
    }
    // The last, partial block is read whole and its bytes past end are masked off.
    const int tailBytes = static_cast<int>((end - p) * sizeof(Char));
    if (tailBytes > 0) {
        const __m256i index =
            _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                             20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        // Bytes whose index is below tailBytes are kept: with 5 bytes left, indexes 0 to 4; for
        // units, two bytes each. tailBytes is under 32, so the signed compare holds.
        const __m256i keep =
            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(tailBytes)), index);
        const __m256i block =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), keep);
        if constexpr (sizeof(Char) == 1) {
            low = _mm256_add_epi64(low, _mm256_sad_epu8(block, zero));
        } else {
            low = _mm256_add_epi64(
                low, _mm256_sad_epu8(_mm256_and_si256(block, _mm256_set1_epi16(0xFF)), zero));
            high = _mm256_add_epi64(high, _mm256_sad_epu8(_mm256_srli_epi16(block, 8), zero));
        }
    }
    alignas(32) uint64_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 4), high);
    // Same layout as the SSE2 sum, with four lanes each. The tail was added above, so no plain
    // loop follows.
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] +
           ((lanes[4] + lanes[5] + lanes[6] + lanes[7]) << 8);
}
#endif

}  // namespace

namespace scan {

const Kernels* kernelsFor(Isa isa) {
    static const Kernels kPlain{findStopPlain<char>, findStopPlain<char16_t>, sumPlain<char>,
                                sumPlain<char16_t>};
#if KXVFIX_SCAN_X86
    static const Kernels kSse2{findStopSse2<char>, findStopSse2<char16_t>, sumSse2<char>,
                               sumSse2<char16_t>};
    static const Kernels kAvx2{findStopAvx2<char>, findStopAvx2<char16_t>, sumAvx2<char>,
                               sumAvx2<char16_t>};
    // widest runs during static initialization, possibly before the runtime's own setup, so
    // __builtin_cpu_init is called before __builtin_cpu_supports.
    __builtin_cpu_init();
    // An unsupported set gives null, so a caller can ask for each set in turn.
    if (isa == Isa::Avx2) return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
    if (isa == Isa::Sse2) return __builtin_cpu_supports("sse2") ? &kSse2 : nullptr;
#else
    // Without x86 kernels, only the plain table exists.
    if (isa != Isa::Plain) return nullptr;
#endif
    return &kPlain;
}

}  // namespace scan

namespace {

const scan::Kernels& widest() {
    // Broadest first. The plain table is returned on any processor, so the loop ends there at the
    // latest.
    for (const scan::Isa isa : {scan::Isa::Avx2, scan::Isa::Sse2, scan::Isa::Plain})
        if (const scan::Kernels* kernels = scan::kernelsFor(isa)) return *kernels;
    return *scan::kernelsFor(scan::Isa::Plain);
}

// Copied once at start-up, so later calls read the function pointers without asking the processor
// again.
const scan::Kernels kKernels = widest();

}  // namespace

namespace scan {

// Each entry point forwards to the kKernels kernel for its character width.
const char* findStopFrom(const char* p, const char* end, char separator) {
    return kKernels.findStop8(p, end, separator);
}

const char16_t* findStopFrom(const char16_t* p, const char16_t* end, char16_t separator) {
    return kKernels.findStop16(p, end, separator);
}

uint64_t sum(const char* p, const char* end) {
    return kKernels.sum8(p, end);
}

uint64_t sum(const char16_t* p, const char16_t* end) {
    return kKernels.sum16(p, end);
}

}  // namespace scan
