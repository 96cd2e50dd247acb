// Built for AVX2 on x86-64: nothing here runs unless the processor has it, and nothing here
// may use a function it shares with other files, which would then be built for AVX2 too.
#include "fieldrun.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "fieldrunkernel.h"

namespace fieldrun {

namespace {

using Vector = signed char __attribute__((vector_size(32)));

struct Avx2 {
    static uint64_t bits(Vector m) {
        return static_cast<uint32_t>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(m)));
    }
};

}  // namespace

size_t takeAvx2(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
    return takeWith<Vector, Avx2, kNeeds>(units, count, stop, high);
}

extern const bool kAvx2Built = true;

}  // namespace fieldrun

#elif defined(__SSE2__)
namespace fieldrun {

size_t takeAvx2(const unsigned char* units, size_t count, unsigned char stop, bool& high) {
    return takeSse2(units, count, stop, high);
}

extern const bool kAvx2Built = false;

}  // namespace fieldrun
#endif
