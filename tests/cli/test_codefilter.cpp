/*
 * Checks the code filter: a code is reported when it falls under a selected family, or when
 * nothing is selected, and under no ignored one. Each select or ignore call takes one
 * comma-separated list, and a list with any entry that is no code is refused as a whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codefilter.h"

namespace {

// select and ignore are lists passed one call each, in order; every code in reported must be
// reported and every code in left must not.
struct Case {
    std::vector<std::string> select, ignore;
    std::vector<std::string> reported, left;
};

TEST(CodeFilter, ReportsSelectedFamiliesLessIgnoredOnes) {
    const std::vector<Case> cases = {
        {{}, {}, {"KX001", "KX401", "KX999"}, {}},
        {{"KX4"}, {}, {"KX400", "KX423"}, {"KX201", "KX999"}},
        {{"KX201,KX202", "KX101"}, {}, {"KX201", "KX202", "KX101"}, {"KX106", "KX401"}},
        {{}, {"KX2,KX999"}, {"KX106", "KX401"}, {"KX201", "KX202", "KX999"}},
        // Ignoring wins over selecting, whatever is the more precise.
        {{"KX401"}, {"KX4"}, {}, {"KX401", "KX402"}},
        {{"KX"}, {"KX40"}, {"KX001", "KX411"}, {"KX401", "KX406"}},
    };
    for (const Case& c : cases) {
        CodeFilter filter;
        // An accepted list gives a false result; a refused one would give its bad entry instead.
        for (const std::string& list : c.select) EXPECT_FALSE(filter.select(list)) << list;
        for (const std::string& list : c.ignore) EXPECT_FALSE(filter.ignore(list)) << list;
        for (const std::string& code : c.reported) EXPECT_TRUE(filter.reports(code)) << code;
        for (const std::string& code : c.left) EXPECT_FALSE(filter.reports(code)) << code;
    }
}

TEST(CodeFilter, NamesTheFirstEntryThatIsNoCodeAndAddsNothing) {
    for (const auto& [list, unknown] :
         std::vector<std::pair<std::string, std::string>>{{"KX7", "KX7"},
                                                          {"KX201,kx202", "kx202"},
                                                          {"KX2010", "KX2010"},
                                                          {"", ""},
                                                          {"KX201,", ""},
                                                          {",KX201", ""},
                                                          {"KX201, KX202", " KX202"}}) {
        // A fresh filter reports every code, so KX201 still being reported after both calls shows
        // that neither refused call kept the list's valid entries, such as KX201 in "KX201,kx202".
        CodeFilter filter;
        EXPECT_EQ(filter.select(list), unknown) << list;
        EXPECT_EQ(filter.ignore(list), unknown) << list;
        EXPECT_TRUE(filter.reports("KX201")) << list;
    }
}

}  // namespace
