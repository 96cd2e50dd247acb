// The progress line a person at a terminal sees.
#include <gtest/gtest.h>

#include "progress.h"

namespace {

TEST(Progress, SaysHowFarAndHowLong) {
    struct Case {
        int64_t bytes, total, messages;
        double seconds;
        const char* text;
    };
    for (const Case& c : {
             Case{50'000'000, 200'000'000, 1, 2.0,
                  "50.0 of 200.0 MB, 1 message, 25.0 MB/s, 0:06 left"},
             Case{100'000'000, 7'600'000'000, 9, 1.0,
                  "100.0 of 7600.0 MB, 9 messages, 100.0 MB/s, 1:15 left"},
             Case{1'500'000, -1, 20, 1.5, "1.5 MB, 20 messages, 1.0 MB/s"},
             Case{300, 100, 2, 1.0, "0.0 of 0.0 MB, 2 messages, 0.0 MB/s"},  // grew while read
             Case{0, 100, 0, 0.0, "0.0 of 0.0 MB, 0 messages"},
         })
        EXPECT_EQ(progressText(c.bytes, c.total, c.messages, c.seconds), c.text);
}

}  // namespace
