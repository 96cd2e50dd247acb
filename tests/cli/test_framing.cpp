// Which framing a file gets, from how it begins and ends.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framing.h"
#include "testutil.h"

namespace {

// The forms of the end-to-end tests are not repeated here.
TEST(Framing, StreamOnlyForSohMessagesThatFollowOneAnother) {
    const std::string order = testutil::fix("8=FIX.4.4|9=5|35=D|10=123|");
    const std::string stream = order + order;
    const std::string msb = testutil::utf16(stream, true);
    const std::string lsb = testutil::utf16(stream, false);
    // name, the file's head, whether that is all of it, its tail, UTF-16, a stream expected
    const std::vector<std::tuple<const char*, std::string, bool, std::string, bool, bool>> cases{
        {"prefix", "10:00 " + stream, true, "", false, false},
        {"no checksum at the end", order + "8=FIX.4.4\x01", true, "", false, false},
        {"long file ending well", stream, false, order, false, true},
        {"long file ending in a line break", stream, false, order + "\n", false, false},
        {"standard input, by its start", stream + "8=FIX", false, "", false, true},
        {"no message", "hello\n", true, "", false, false},
        // A validator of a stream passes over comment lines, and a "8=" in them.
        {"comment holding 8=", "; 8=FIX.4.4\x01\n" + stream, true, "", false, true},
        // Forms a validator of a stream does not read.
        {"soh as text", "8=FIX.4.4\\x019=5\\x0135=D\\x0110=123\\x01" + order, true, "", false,
         false},
        {"first message over lines", testutil::fix("8=FIX.4.4|9=5|\n35=D|10=123|") + order, true,
         "", false, false},
        {"line break at the sample's end", testutil::fix("8=FIX.4.4|9=5|\n"), false, order, false,
         false},
        {"utf-16, marked", "\xfe\xff" + msb, true, "", true, true},
        {"utf-16 unmarked", lsb, true, "", true, true},
        // A validator reads unmarked UTF-16 least significant byte first.
        {"utf-16 unmarked msb", msb, true, "", true, false},
    };
    for (const auto& [name, head, whole, tail, utf16, isStream] : cases)
        EXPECT_EQ(decide({head, whole, tail}, utf16, Framing::Auto, {}).framing,
                  isStream ? Framing::Stream : Framing::Messages)
            << name;
}

}  // namespace
