/*
 * Built only with SSE2, this file instantiates the shared takeWith kernel for 16-byte vectors. On
 * the first take call it picks the AVX2 version, when that version was built and the processor
 * supports it.
 */
#include "fieldrun.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "fieldrunkernel.h"

namespace fieldrun {

namespace {

using Vector = signed char __attribute__((vector_size(16)));

struct Sse2 {
    // movemask gives one bit per byte's top bit, 16 bits in all.
    static uint64_t bits(Vector m) {
        return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(m)));
    }
};

}  // namespace

size_t takeSse2(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
    return takeWith<Vector, Sse2, kNeeds>(units, count, stop, high);
}

bool hasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return kAvx2Built && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

size_t take(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
    // Chosen once, at the first call, and the initialization of a static local is thread-safe.
    static const auto widest = hasAvx2() ? takeAvx2 : takeSse2;
    return widest(units, count, stop, high);
}

}  // namespace fieldrun
#endif
