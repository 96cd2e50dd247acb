// What a person at a terminal sees besides the findings: colour and the progress line.
#include <gtest/gtest.h>

#include <sstream>

#include "colour.h"
#include "progress.h"
#include "report.h"

namespace {

TEST(Colour, PaintsThePlaceAndTheKind) {
    Location value{120, 3, 26, 2, "D", "54=Z", false};
    // The second finding has no place, and the newline in its message is printed escaped as \n.
    FileResult file{"s.fix",
                    4,
                    {{2, "s.fix", "Field 54 failed to match specified value", 0, value},
                     {3, "s.fix", "Failed to match tag=\n8 in schema file", 4, std::nullopt}},
                    {},
                    {}};
    std::ostringstream out;
    // With colour on, the place is bold and each kind gets its own colour: magenta for a field
    // error, red for an error and cyan for a note. A note about line breaks between messages
    // follows.
    printFile(out, OutputFormat::Text, file, true);
    EXPECT_EQ(out.str(),
              "\x1b[1ms.fix:3:26:\x1b[0m \x1b[1;35mfield error:\x1b[0m Field 54 failed to match "
              "specified value (message 2, MsgType D, field 54=Z)\n"
              "\x1b[1ms.fix:\x1b[0m \x1b[1;31merror:\x1b[0m Failed to match tag=\\n8 in schema "
              "file\n"
              "\x1b[1ms.fix:\x1b[0m \x1b[1;36mnote:\x1b[0m messages must follow one another "
              "directly: a line break between messages, or after the last one, is read as the "
              "start of the next tag (--framing messages reads such files)\n");
}

// MB means 10^6 bytes. 50 of 200 MB in 2 s gives 25 MB/s, and 150/25 leaves 6 s. 100 of 7600 MB in
// 1 s leaves 7500/100 = 75 s, shown as 1:15. A total of -1 drops both the total and the time left.
// Bytes past the total show zeros, and zero seconds drops the rate.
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
