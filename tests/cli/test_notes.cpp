// Notes on findings: the group a misplaced member belongs to, read from a schema's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finding.h"
#include "groupmembers.h"
#include "testutil.h"

namespace {

// The entity's text is read where &G.78; stands, inside group 78, so 79, 539 and 80 map to 78,
// while 524, inside the sequence of group 539, maps to 539. Top-level 55 and the count tags 78 and
// 453 get no entry.
TEST(GroupMembers, EachMemberNamesItsInnermostGroup) {
    const std::string xml =
        "<!DOCTYPE S [<!ENTITY G.78 \"<Sequence><Field><Tag>79</Tag></Field>"
        "<Group><Field><Tag>539</Tag></Field><Sequence><Field><Tag>524</Tag></Field>"
        "</Sequence></Group><Field><Tag>80</Tag></Field></Sequence>\">]>"
        "<S><Field><Tag>55</Tag></Field><Group><Field><Tag>78</Tag></Field>&G.78;</Group>"
        "<Group><Field><Tag>453</Tag></Field><Sequence><Field><Tag>448</Tag></Field>"
        "</Sequence></Group></S>";
    const GroupMembers members = scanGroupMembers(xml);
    const GroupMembers expected = {
        {"79", "78"}, {"539", "78"}, {"524", "539"}, {"80", "78"}, {"448", "453"}};
    EXPECT_EQ(members, expected);
    // The bundled schemas write their lists as entities too.
    GroupMembersBySchema bundled;
    // The map for a bundled schema is read from its file. Member 448 maps to count tag 453, and
    // 35, which sits in no group, has no entry.
    const GroupMembers& fix44 = bundled.of(std::string(KXVFIX_SOURCE_DIR) + "/schemas/FIX44.xml");
    EXPECT_EQ(fix44.at("448"), "453");
    EXPECT_EQ(fix44.count("35"), 0u);
}

// A note comes only from a failure to match a tag. A member tag gets its group's count tag, a tag
// after a line break gets the line-break note, and a letter tag gets the DATA-field note. An
// unknown tag, another kind of message or a null map gives an empty note.
TEST(Notes, OnlyAnUnknownTagThatAGroupOwnsOrThatBeginsALineGetsOne) {
    const GroupMembers members = {{"448", "453"}};
    const auto note = [&members](const std::string& message) {
        return noteFor(Finding::fromValidator(3, "f", message, 4), &members);
    };
    EXPECT_NE(note("Failed to match tag=448 in schema file").find("counted by tag 453"),
              std::string::npos);
    EXPECT_NE(note("Failed to match tag=\n8 in schema file").find("line break"), std::string::npos);
    EXPECT_EQ(note("Failed to match tag=9999 in schema file"), "");
    EXPECT_NE(note("Failed to match tag=c in schema file").find("DATA field"), std::string::npos);
    EXPECT_EQ(note("Field 448 is missing"), "");
    EXPECT_EQ(noteFor(Finding::fromValidator(3, "f", "Failed to match tag=448 in schema file", 4),
                      nullptr),
              "");
}

}  // namespace
