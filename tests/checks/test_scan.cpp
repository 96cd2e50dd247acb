// Every instruction set's scans answer as plain loops do, wherever runs start and end
// against the blocks, in both character widths.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixprsr/scan.h"

namespace {

template <typename Char>
void checkKernels(const scan::Kernels& k, std::mt19937& random) {
    // Stops are rare, and the padding beyond each run is readable, as in a window.
    std::vector<Char> text(4096 + 128);
    for (Char& c : text) c = static_cast<Char>(random() % 7 == 0 ? '=' : 0xA0 + random() % 90);
    for (int trial = 0; trial < 2000; ++trial) {
        const size_t from = random() % 2048;
        const size_t to = from + random() % 300;
        const Char* p = text.data() + from;
        const Char* end = text.data() + to;
        const Char* stop = p;
        while (stop < end && *stop != Char('=') && *stop != Char(1)) ++stop;
        uint64_t sum = 0;
        for (const Char* q = p; q < end; ++q) sum += static_cast<std::make_unsigned_t<Char>>(*q);
        if constexpr (sizeof(Char) == 1) {
            ASSERT_EQ(k.findStop8(p, end, 1), stop) << from << ".." << to;
            ASSERT_EQ(k.sum8(p, end), sum) << from << ".." << to;
        } else {
            ASSERT_EQ(k.findStop16(p, end, 1), stop) << from << ".." << to;
            ASSERT_EQ(k.sum16(p, end), sum) << from << ".." << to;
        }
    }
    // The stop mask marks exactly "=" and the separator.
    text[5] = Char(1);
    uint64_t expected = 0;
    for (int i = 0; i < 64; ++i)
        if (text[i] == Char('=') || text[i] == Char(1)) expected |= uint64_t{1} << i;
    EXPECT_EQ(scan::stopMask(text.data(), Char(1)), expected);
}

TEST(Scan, EveryInstructionSetAnswersAsPlainLoops) {
    std::mt19937 random(7);
    for (const scan::Isa isa : {scan::Isa::Avx2, scan::Isa::Sse2, scan::Isa::Plain}) {
        const scan::Kernels* k = scan::kernelsFor(isa);
        if (k == nullptr) continue;
        SCOPED_TRACE(static_cast<int>(isa));
        checkKernels<char>(*k, random);
        checkKernels<char16_t>(*k, random);
    }
}

}  // namespace
