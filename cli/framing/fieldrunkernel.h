// The block-at-a-time kernel of fieldrun.h, written once for any vector width: included by
// one file per instruction set, each compiled for its own, so that every function here
// has internal linkage and none built for one set is ever shared with another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Units of a 64-unit block, one bit each: the delimiter, a line break, a byte at or above
// 0x80 (which may not start a character), and the delimiters after which a field begins
// that needs the step (fieldrun::needsStep, all at once).
struct BlockBits {
    uint64_t stops = 0;
    uint64_t breaks = 0;
    uint64_t high = 0;
    uint64_t beforeStep = 0;
};

// The bits of sizeof(V) units at a time. V is a vector of signed char, compared with the
// compiler's vector operators; Ops::bits(m) gives the top bit of each of its units.
template <typename V, typename Ops>
inline void addBits(const unsigned char* units, unsigned char stop, int shift, BlockBits& bits) {
    const auto load = [units](int k) {
        V v;
        std::memcpy(&v, units + k, sizeof v);
        return v;
    };
    const auto is = [](V v, char c) -> V { return v == static_cast<signed char>(c); };
    const V v = load(0), a = load(1), b = load(2), c = load(3);
    const V stops = is(v, static_cast<char>(stop));
    const V ones = is(a, '1');
    const V fields = (is(a, '8') & is(b, '=')) |
                     (((ones & is(b, '0')) | (is(a, '3') & is(b, '5'))) & is(c, '=')) |
                     (ones & is(b, '1') & is(c, '2') & is(load(4), '8') & is(load(5), '='));
    bits.stops |= Ops::bits(stops) << shift;
    bits.breaks |= Ops::bits(is(v, '\n') | is(v, '\r')) << shift;
    bits.high |= Ops::bits(v) << shift;
    bits.beforeStep |= Ops::bits(stops & fields) << shift;
}

// fieldrun::take(), sizeof(V) units at a time; kNeeds: fieldrun::kNeeds.
template <typename V, typename Ops, size_t kNeeds>
size_t takeWith(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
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

}  // namespace
