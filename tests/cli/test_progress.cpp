// The progress line a person at a terminal sees.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "progress.h"

namespace {

TEST(Progress, SaysHowFarAndHowLong) {
    // bytes read, of how many (-1: unknown), messages, seconds
    for (const auto& [bytes, total, messages, seconds, text] :
         std::vector<std::tuple<int64_t, int64_t, int64_t, double, const char*>>{
             {50'000'000, 200'000'000, 1, 2.0, "50.0 of 200.0 MB, 1 message, 25.0 MB/s, 0:06 left"},
             {100'000'000, 7'600'000'000, 9, 1.0,
              "100.0 of 7600.0 MB, 9 messages, 100.0 MB/s, 1:15 left"},
             {1'500'000, -1, 20, 1.5, "1.5 MB, 20 messages, 1.0 MB/s"},
             {300, 100, 2, 1.0, "0.0 of 0.0 MB, 2 messages, 0.0 MB/s"},  // grew while read
             {0, 100, 0, 0.0, "0.0 of 0.0 MB, 0 messages"}})
        EXPECT_EQ(progressText(bytes, total, messages, seconds), text);
}

}  // namespace
