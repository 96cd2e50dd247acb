/*
 * Checks that an argument vector parses into a CommandLine as getopt_long would read it, that
 * unusable arguments give a usage error while --help and --version give their own actions, and
 * that the option table behind --help has unique names and codes and help lines within 80 columns.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "commandline.h"
#include "optiontable.h"

namespace {

// Puts the program name first, where argv holds it; args is a copy, so the caller's list is left
// as it is, and its pointers must outlive the call.
ParseResult parse(std::vector<const char*> args, CommandLine& out) {
    args.insert(args.begin(), "kxvalidate");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), out);
}

TEST(CommandLine, ReadsEveryOptionAsGetoptLongDoes) {
    CommandLine cmd;
    // After "--" even "-f2" is a file, and "-" stays a file; "--option=Y=a=b" splits at its first
    // '=', giving Y and a=b, and "<SOH>" is read as the Angle form of the delimiter.
    const ParseResult r = parse({"-s", "a.xml", "--unicode", "-o", "X=1", "--option=Y=a=b",
                                 "--plugin", "p.so", "--format=json", "-q", "-j", "4", "f1",
                                 "--framing=messages", "--delimiter", "<SOH>", "-", "--", "-f2"},
                                cmd);
    ASSERT_EQ(r.action, ParseResult::Run) << r.error;
    using Options = std::vector<std::pair<std::string, std::string>>;
    // One tuple compares every field, so a failure prints all of them at once.
    EXPECT_EQ(
        std::tie(cmd.schema, cmd.unicode, cmd.quiet, cmd.plugin, cmd.options, cmd.format, cmd.jobs,
                 cmd.framing, cmd.delimiter.text, cmd.files),
        std::make_tuple(std::optional<std::string>("a.xml"), true, true, "p.so",
                        Options{{"X", "1"}, {"Y", "a=b"}}, OutputFormat::Json, 4, Framing::Messages,
                        Delimiter::Text::Angle, std::vector<std::string>{"f1", "-", "-f2"}));
    // Short options bundled, values joined to their option, the last value taken; -s ""
    // given, and empty.
    CommandLine c;
    // -j2 then --jobs=3 leaves 3, and -s "" gives a schema holding the empty string rather than
    // none.
    ASSERT_EQ(parse({"-qu", "-j2", "--jobs=3", "-s", "", "--delimiter=|", "f"}, c).action,
              ParseResult::Run);
    EXPECT_EQ(std::tie(c.quiet, c.unicode, c.jobs, c.schema, c.delimiter.unit),
              std::make_tuple(true, true, 3, std::optional<std::string>(""), u'|'));
    CommandLine o;
    // KX2 selected less KX202 ignored: KX201 is reported, KX202 is not, and KX101 lies outside the
    // selection.
    ASSERT_EQ(parse({"--color=never", "--select", "KX2", "--ignore=KX202", "f"}, o).action,
              ParseResult::Run);
    EXPECT_EQ(std::make_tuple(o.colour, o.codes.reports("KX201"), o.codes.reports("KX202"),
                              o.codes.reports("KX101")),
              std::make_tuple(ColourMode::Never, true, false, false));
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // Arguments split at spaces.
    for (const std::string line :
         {"", "--bogus f", "-x f", "-o novalue f", "-o =1 f", "--format xml f", "-j 0 f", "-j 2x f",
          "f -s", "--framing lines f", "--delimiter = f", "--delimiter ab f",
          "--framing stream --delimiter | f", "--select KX7 f", "--ignore KX2,,KX4 f",
          "--color yes f"}) {
        std::istringstream in(line);
        // Splitting at spaces cannot give an empty argument, so the empty line is a run with no
        // arguments at all; each c_str pointer stays valid while words lives.
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        std::vector<const char*> args;
        for (const std::string& w : words) args.push_back(w.c_str());
        CommandLine cmd;
        EXPECT_EQ(parse(args, cmd).action, ParseResult::UsageError) << line;
    }
    CommandLine cmd;
    // --help after a file still asks for help, and one CommandLine serves both calls.
    EXPECT_EQ(parse({"f", "--help"}, cmd).action, ParseResult::Help);
    EXPECT_EQ(parse({"--version"}, cmd).action, ParseResult::Version);
}

}  // namespace

namespace {

// The table --help and the manual page are written from: names and codes each once, every
// help line within 80 columns, no manual paragraph opening with a request (it follows the
// option's tag line).
TEST(OptionTable, NamesEachOptionOnceAndKeepsHelpWithinItsColumns) {
    std::set<std::string> names;
    std::set<int> codes;
    for (size_t i = 0; i < kOptionSpecCount; ++i) {
        const OptionSpec& o = kOptionSpecs[i];
        // Long names and short letters share one set, so a letter may not repeat or equal a
        // one-letter long name.
        EXPECT_TRUE(names.insert(o.longName).second) << o.longName;
        if (o.shortName != 0) {
            EXPECT_TRUE(names.insert(std::string(1, o.shortName)).second);
        }
        EXPECT_TRUE(codes.insert(o.code).second) << o.longName;
        // A code below 256 goes with exactly the options that have a short letter.
        EXPECT_EQ(o.code < 256, o.shortName != 0) << o.longName;
        EXPECT_NE(o.manual[0], '.') << o.longName;
    }
    std::istringstream help(usageText());
    for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
