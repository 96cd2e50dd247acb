#include "fieldrun.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace fieldrun {

#if defined(__SSE2__)
namespace {

// Units of a 64-unit block, one bit each: the delimiter, a line break, a byte at or above
// 0x80 (which may not start a character), and the delimiters after which a field begins
// that needs the step (needsStep, all at once).
struct BlockBits {
    uint64_t stops = 0;
    uint64_t breaks = 0;
    uint64_t high = 0;
    uint64_t beforeStep = 0;
};

// The AVX2 instances below are inlined whole into functions compiled for AVX2: no vector
// crosses a call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// The bits of 16 or 32 units at a time: V is the vector, Ops its operations.
template <typename V, typename Ops>
__attribute__((always_inline)) inline void addBits(const unsigned char* units, unsigned char stop,
                                                   int shift, BlockBits& bits) {
    const V v = Ops::load(units), a = Ops::load(units + 1), b = Ops::load(units + 2);
    const V c = Ops::load(units + 3);
    const V stops = Ops::is(v, static_cast<char>(stop));
    const V tens = Ops::both(Ops::is(a, '1'), Ops::is(b, '0'));
    const V thirtyFives = Ops::both(Ops::is(a, '3'), Ops::is(b, '5'));
    const V eleven = Ops::both(Ops::is(a, '1'), Ops::is(b, '1'));
    const V twentyEight =
        Ops::both(Ops::is(Ops::load(units + 4), '8'), Ops::is(Ops::load(units + 5), '='));
    const V fields =
        Ops::either(Ops::both(Ops::is(a, '8'), Ops::is(b, '=')),
                    Ops::either(Ops::both(Ops::either(tens, thirtyFives), Ops::is(c, '=')),
                                Ops::both(Ops::both(eleven, Ops::is(c, '2')), twentyEight)));
    bits.stops |= Ops::bits(stops) << shift;
    bits.breaks |= Ops::bits(Ops::either(Ops::is(v, '\n'), Ops::is(v, '\r'))) << shift;
    bits.high |= Ops::bits(v) << shift;
    bits.beforeStep |= Ops::bits(Ops::both(stops, fields)) << shift;
}

// take(), with the vector V and its operations Ops.
template <typename V, typename Ops>
__attribute__((always_inline)) inline size_t takeWith(const unsigned char* units, size_t count,
                                                      unsigned char stop, bool& high) {
    constexpr int kWidth = static_cast<int>(sizeof(V));
    size_t taken = 0;
    uint64_t highs = 0;
    for (size_t at = 0; count - at >= kNeeds; at += 64) {
        BlockBits bits;
        for (int k = 0; k < 64; k += kWidth) addBits<V, Ops>(units + at + k, stop, k, bits);
        highs |= bits.high;
        // A line break may end a value in this block, so fields end before it.
        const uint64_t cut = bits.breaks | (bits.beforeStep << 1);
        const uint64_t ends = bits.stops & (cut != 0 ? (cut & -cut) - 1 : ~0ULL);
        if (ends != 0) taken = at + static_cast<size_t>(64 - __builtin_clzll(ends));
        if (cut != 0 || (bits.beforeStep >> 63) != 0) break;
    }
    high = highs != 0;
    return taken;
}

struct Sse2 {
    static __m128i load(const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static __m128i is(__m128i a, char c) { return _mm_cmpeq_epi8(a, _mm_set1_epi8(c)); }
    static __m128i both(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
    static __m128i either(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
    static uint64_t bits(__m128i m) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m)));
    }
};

#if defined(__x86_64__) || defined(__i386__)
struct Avx2 {
    __attribute__((target("avx2"))) static __m256i load(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    __attribute__((target("avx2"))) static __m256i is(__m256i a, char c) {
        return _mm256_cmpeq_epi8(a, _mm256_set1_epi8(c));
    }
    __attribute__((target("avx2"))) static __m256i both(__m256i a, __m256i b) {
        return _mm256_and_si256(a, b);
    }
    __attribute__((target("avx2"))) static __m256i either(__m256i a, __m256i b) {
        return _mm256_or_si256(a, b);
    }
    __attribute__((target("avx2"))) static uint64_t bits(__m256i m) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(m)));
    }
};
#endif

}  // namespace

size_t takeSse2(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
    return takeWith<__m128i, Sse2>(units, count, stop, high);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) size_t takeAvx2(const unsigned char* units, size_t count,
                                                unsigned char stop, bool& high) {
    return takeWith<__m256i, Avx2>(units, count, stop, high);
}
#else
size_t takeAvx2(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
    return takeSse2(units, count, stop, high);
}
#endif

#pragma GCC diagnostic pop

size_t take(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
    static const auto widest = hasAvx2() ? takeAvx2 : takeSse2;
    return widest(units, count, stop, high);
}

bool hasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
#endif

}  // namespace fieldrun
