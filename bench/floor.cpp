// The floor of a validator's work: every byte read (in the reads the file proxy makes) and
// summed, and every separator and "=" counted, a block at a time with AVX2. Prints the
// figures so that the work cannot be optimised away.
#include <fcntl.h>
#include <immintrin.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Tally {
    uint64_t sum = 0;
    uint64_t stops = 0;
};

__attribute__((target("avx2,popcnt"))) void count(const unsigned char* p, size_t n, Tally& t) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i soh = _mm256_set1_epi8(1);
    const __m256i equals = _mm256_set1_epi8('=');
    __m256i sums = zero;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(block, zero));
        const auto stops = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(block, soh), _mm256_cmpeq_epi8(block, equals))));
        t.stops += static_cast<uint64_t>(__builtin_popcount(stops));
    }
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    t.sum += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    for (; i < n; ++i) {
        t.sum += p[i];
        t.stops += p[i] == 1 || p[i] == '=';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor FILE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    std::vector<unsigned char> buffer(256 * 1024);
    Tally tally;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
        count(buffer.data(), static_cast<size_t>(n), tally);
    close(fd);
    std::printf("%llu %llu\n", static_cast<unsigned long long>(tally.sum),
                static_cast<unsigned long long>(tally.stops));
    return 0;
}
