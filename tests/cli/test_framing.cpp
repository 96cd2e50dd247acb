// Which framing a file gets, from how it begins and ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framing.h"
#include "testutil.h"

namespace {

const std::string kOrder = testutil::fix("8=FIX.4.4|9=5|35=D|10=123|");

std::string utf16(const std::string& text, bool msbFirst, bool mark) {
    return (mark ? std::string(msbFirst ? "\xfe\xff" : "\xff\xfe") : std::string()) +
           testutil::utf16(text, msbFirst);
}

TEST(Framing, StreamOnlyForSohMessagesThatFollowOneAnother) {
    struct Case {
        const char* name;
        Sample sample;
        bool utf16;
        Framing expected;
    };
    const std::string stream = kOrder + kOrder;
    const std::vector<Case> cases = {
        {"soh stream", {stream, true, ""}, false, Framing::Stream},
        {"blank and comment lines first", {"\n; log\n" + stream, true, ""}, false, Framing::Stream},
        {"line break after the last", {stream + "\n", true, ""}, false, Framing::Messages},
        {"line break between", {kOrder + "\n" + kOrder, true, ""}, false, Framing::Messages},
        {"pipes", {"8=FIX.4.4|9=5|35=D|10=123|", true, ""}, false, Framing::Messages},
        {"prefix", {"10:00 " + stream, true, ""}, false, Framing::Messages},
        {"no checksum at the end", {kOrder + "8=FIX.4.4\x01", true, ""}, false, Framing::Messages},
        {"long file ending well", {stream, false, kOrder}, false, Framing::Stream},
        {"long file ending in a line break",
         {stream, false, kOrder + "\n"},
         false,
         Framing::Messages},
        {"standard input, by its start", {stream + "8=FIX", false, ""}, false, Framing::Stream},
        {"no message", {"hello\n", true, ""}, false, Framing::Messages},
        {"utf-16, either order, marked",
         {utf16(stream, true, true), true, ""},
         true,
         Framing::Stream},
        {"utf-16 unmarked", {utf16(stream, false, false), true, ""}, true, Framing::Stream},
        // A validator reads unmarked UTF-16 least significant byte first.
        {"utf-16 unmarked msb", {utf16(stream, true, false), true, ""}, true, Framing::Messages},
    };
    for (const Case& c : cases) {
        const Decision d = decide(c.sample, c.utf16, Framing::Auto, {});
        EXPECT_EQ(d.framing, c.expected) << c.name;
    }
}

}  // namespace
