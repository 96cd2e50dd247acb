// Runs of whole fields, block by block: both kernels agree with a reading byte by byte, on
// text with line breaks, bytes above 0x80 and every field that needs the step.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "fieldrun.h"

#if defined(__SSE2__)
namespace {

// What take() answers, read a byte at a time.
size_t byteByByte(const unsigned char* units, size_t count, unsigned char stop) {
    size_t taken = 0;
    for (size_t at = 0; count - at >= fieldrun::kNeeds; at += 64) {
        for (size_t i = at; i < at + 64; ++i) {
            if (units[i] == '\n' || units[i] == '\r') return taken;
            if (units[i] != stop) continue;
            taken = i + 1;
            if (fieldrun::needsStep(units + taken)) return taken;
        }
    }
    return taken;
}

// Fields whose tags need the step or nearly do, values with what ends a run.
std::string fields(std::mt19937& random, char stop, size_t size) {
    static const char* const kTags[] = {"8",   "10",   "35",  "1128", "1",  "3", "11",  "112",
                                        "350", "1129", "108", "38",   "80", "9", "100", "3512"};
    const std::string values = std::string("a10=8\x80\xc3") + stop;
    std::string text;
    while (text.size() < size) {
        text += kTags[random() % std::size(kTags)];
        text += '=';
        for (auto n = random() % 24; n > 0; --n) {
            const auto pick = random() % 200;
            text += pick == 0 ? '\n' : pick == 1 ? '\r' : values[pick % values.size()];
        }
        text += stop;
    }
    return text;
}

TEST(FieldRun, BothKernelsTakeWhatAByteByByteReadingTakes) {
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        const char stop = round % 2 == 0 ? '\x01' : '|';
        const std::string text = fields(random, stop, 72 + random() % 400);
        const auto* units = reinterpret_cast<const unsigned char*>(text.data());
        const size_t expected = byteByByte(units, text.size(), static_cast<unsigned char>(stop));
        const bool anyHigh = text.find_first_of("\x80\xc3") < expected;
        for (const bool avx2 : {false, true}) {
            if (avx2 && !fieldrun::hasAvx2()) continue;
            bool high = false;
            const auto take = avx2 ? fieldrun::takeAvx2 : fieldrun::takeSse2;
            ASSERT_EQ(take(units, text.size(), static_cast<unsigned char>(stop), high), expected)
                << "AVX2 " << avx2 << " in: " << text;
            ASSERT_TRUE(high || !anyHigh) << text;
        }
    }
}

}  // namespace
#endif
