#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "commandline.h"

namespace {

ParseResult parse(std::vector<const char*> args, CommandLine& out) {
    args.insert(args.begin(), "kxvalidate");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), out);
}

TEST(CommandLine, ReadsEveryOptionAsGetoptLongDoes) {
    CommandLine cmd;
    const ParseResult r = parse({"-s", "a.xml", "--unicode", "-o", "X=1", "--option=Y=a=b",
                                 "--plugin", "p.so", "--format=json", "-q", "-j", "4", "f1",
                                 "--framing=messages", "--delimiter", "^A", "-", "--", "-f2"},
                                cmd);
    ASSERT_EQ(r.action, ParseResult::Run) << r.error;
    EXPECT_TRUE(cmd.schema == "a.xml" && cmd.unicode && cmd.quiet && cmd.plugin == "p.so");
    ASSERT_EQ(cmd.options.size(), 2u);
    EXPECT_EQ(cmd.options[1], (std::pair<std::string, std::string>("Y", "a=b")));
    EXPECT_EQ(cmd.format, OutputFormat::Json);
    EXPECT_EQ(cmd.jobs, 4);
    EXPECT_EQ(cmd.framing, Framing::Messages);
    EXPECT_TRUE(cmd.delimiter.caretA);
    EXPECT_EQ(cmd.files, (std::vector<std::string>{"f1", "-", "-f2"}));
    // Short options bundled, values joined to their option, the last value taken.
    CommandLine joined;
    ASSERT_EQ(parse({"-qu", "-j2", "--jobs=3", "-s", "", "--delimiter=|", "f"}, joined).action,
              ParseResult::Run);
    EXPECT_TRUE(joined.quiet && joined.unicode);
    EXPECT_EQ(joined.jobs, 3);
    EXPECT_EQ(joined.schema, std::optional<std::string>(""));  // given, and empty
    EXPECT_EQ(joined.delimiter.unit, u'|');
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // Arguments split at spaces.
    for (const std::string line :
         {"", "--bogus f", "-x f", "-o novalue f", "-o =1 f", "--format xml f", "-j 0 f", "-j 2x f",
          "f -s", "--framing lines f", "--delimiter = f", "--delimiter ab f",
          "--framing stream --delimiter | f"}) {
        std::istringstream in(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        std::vector<const char*> args;
        for (const std::string& w : words) args.push_back(w.c_str());
        CommandLine cmd;
        EXPECT_EQ(parse(args, cmd).action, ParseResult::UsageError) << line;
    }
    CommandLine cmd;
    EXPECT_EQ(parse({"f", "--help"}, cmd).action, ParseResult::Help);
    EXPECT_EQ(parse({"--version"}, cmd).action, ParseResult::Version);
}

}  // namespace
