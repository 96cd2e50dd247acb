#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline.h"

namespace {

ParseResult parse(std::vector<const char*> args, CommandLine& out) {
    args.insert(args.begin(), "kxvalidate");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), out);
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    CommandLine cmd;
    const ParseResult r = parse({"-s", "a.xml", "--unicode", "-o", "X=1", "--option=Y=a=b",
                                 "--plugin", "p.so", "--format=json", "-q", "-j", "4", "f1",
                                 "--framing=messages", "--delimiter", "^A", "-", "--", "-f2"},
                                cmd);
    ASSERT_EQ(r.action, ParseResult::Run) << r.error;
    EXPECT_EQ(cmd.schema, "a.xml");
    EXPECT_TRUE(cmd.unicode);
    ASSERT_EQ(cmd.options.size(), 2u);
    EXPECT_EQ(cmd.options[1].first, "Y");
    EXPECT_EQ(cmd.options[1].second, "a=b");
    EXPECT_EQ(cmd.plugin, "p.so");
    EXPECT_EQ(cmd.format, OutputFormat::Json);
    EXPECT_TRUE(cmd.quiet);
    EXPECT_EQ(cmd.jobs, 4);
    EXPECT_EQ(cmd.framing, Framing::Messages);
    EXPECT_TRUE(cmd.delimiter.caretA);
    EXPECT_EQ(cmd.files, (std::vector<std::string>{"f1", "-", "-f2"}));
}

TEST(CommandLine, BundlesShortOptionsAndJoinsValues) {
    CommandLine cmd;
    ASSERT_EQ(parse({"-qu", "-j2", "--jobs=3", "-s", "", "--delimiter=|", "f"}, cmd).action,
              ParseResult::Run);
    EXPECT_TRUE(cmd.quiet && cmd.unicode);
    EXPECT_EQ(cmd.jobs, 3);
    EXPECT_EQ(cmd.schema, std::optional<std::string>(""));  // given, and empty
    EXPECT_EQ(cmd.delimiter.unit, u'|');
    CommandLine none;
    ASSERT_EQ(parse({"f"}, none).action, ParseResult::Run);
    EXPECT_FALSE(none.schema.has_value());
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"--bogus", "f"},
        {"-x", "f"},
        {"-o", "novalue", "f"},
        {"-o", "=1", "f"},
        {"--format", "xml", "f"},
        {"-j", "0", "f"},
        {"-j", "2x", "f"},
        {"f", "-s"},
        {"--framing", "lines", "f"},
        {"--delimiter", "=", "f"},
        {"--delimiter", "ab", "f"},
        {"--framing", "stream", "--delimiter", "|", "f"},
    };
    for (const auto& args : bad) {
        CommandLine cmd;
        EXPECT_EQ(parse(args, cmd).action, ParseResult::UsageError)
            << (args.empty() ? "(none)" : args[0]);
    }
    CommandLine cmd;
    EXPECT_EQ(parse({"f", "--help"}, cmd).action, ParseResult::Help);
    EXPECT_EQ(parse({"--version"}, cmd).action, ParseResult::Version);
}

}  // namespace
