/*
 * These tests check the plain-text and JSON writers. Control bytes are escaped in text and in JSON
 * strings, and findings are printed in the compiler's path:line:column: kind: message form, with a
 * note added after a tag split by a line break. A run's summary is totalled across files in both
 * formats.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "report.h"

namespace {

TEST(Report, EscapesControlCharacters) {
    // The length of 14 keeps the embedded NUL. Each control byte and DEL becomes \r, \n, \t or
    // \xNN, while the UTF-8 bytes of é pass through unchanged.
    EXPECT_EQ(escapeControls(std::string("tag=\r\n8\x01\t\x7f\xc3\xa9\0x", 14)),
              "tag=\\r\\n8\\x01\\t\\x7f\xc3\xa9\\x00x");
    EXPECT_EQ(jsonString(std::string("a\"b\\c\n\x01\xc3\xa9\0", 10)),
              "\"a\\\"b\\\\c\\n\\u0001\xc3\xa9\\u0000\"");
}

TEST(Report, TextLinesFollowTheCompilerConvention) {
    Location value{120, 3, 26, 2, "D", "54=Z", false};
    // The end flag makes this finding print as "(end of file)" at 2:1, with no message or field
    // details.
    Location end{40, 2, 1, 0, "", "", true};
    // The summary part gives framing, delimiter, 3 messages, 1 with findings and 2 lines passed
    // over, as the last expected line reads.
    FileResult file{"src.fix",
                    4,
                    {{2, "src.fix", "Field 54 failed to match specified value", 0, value},
                     {3, "src.fix", "Failed to match tag=\r\n8 in schema file", 4, std::nullopt},
                     {2, "src.fix", "Field 11 is missing", 0, end},
                     {3, "?", "No schema specs file is found!", 19, std::nullopt}},
                    {"messages", "|", 3, 1, 2},
                    {}};
    std::ostringstream out;
    printFile(out, OutputFormat::Text, file);
    EXPECT_EQ(out.str(),
              "src.fix:3:26: field error: Field 54 failed to match specified value (message 2, "
              "MsgType D, field 54=Z)\n"
              "src.fix: error: Failed to match tag=\\r\\n8 in schema file\n"
              "src.fix: note: messages must follow one another directly: a line break between "
              "messages, or after the last one, is read as the start of the next tag "
              "(--framing messages reads such files)\n"
              "src.fix:2:1: field error: Field 11 is missing (end of file)\n"
              "?: error: No schema specs file is found!\n"
              "src.fix: summary: 3 messages validated, 1 with findings, 2 lines passed over "
              "(framing messages, delimiter |)\n");
    std::ostringstream unread;  // a file that could not be opened has no summary
    // Result 19 with no findings and an empty summary writes nothing at all.
    printFile(unread, OutputFormat::Text, FileResult{"a", 19, {}, {}, {}});
    EXPECT_EQ(unread.str(), "");
}

TEST(Report, SummaryInBothFormats) {
    Summary summary;
    // File a, with result 19, counts as not validated but keeps its finding. The messages add up
    // to 4+1=5, and the lines passed over to 2+0.
    summary.add(
        FileResult{"a", 19, {{3, "a", "x", 19, std::nullopt}}, {"messages", "|", 4, 1, 2}, {}});
    summary.add(FileResult{"b", 0, {}, {"stream", "SOH", 1, 0, 0}, {}});
    std::ostringstream text;
    std::ostringstream json;
    printSummary(text, OutputFormat::Text, summary);
    printSummary(json, OutputFormat::Json, summary);
    EXPECT_EQ(text.str(),
              "kxvalidate: 2 files, 1 finding, 1 not validated; 5 messages validated, 1 with "
              "findings, 2 lines passed over\n");
    EXPECT_EQ(json.str(),
              "{\"summary\":{\"files\":2,\"findings\":1,\"not_validated\":1,\"messages\":5,"
              "\"messages_with_findings\":1,\"lines_passed_over\":2}}\n");
}

}  // namespace
