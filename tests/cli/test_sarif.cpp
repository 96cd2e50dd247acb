/*
 * These tests check that uriOf keeps relative paths relative with reserved and non-ASCII bytes
 * percent-encoded one UTF-8 byte at a time, and turns absolute paths into file URIs.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sarif.h"

namespace {

TEST(Sarif, PathsAsUriReferences) {
    // The colon in "x:y.fix" is encoded so that "x" cannot be read as a URI scheme.
    for (const auto& [path, uri] : std::vector<std::pair<std::string, std::string>> {
             {"logs/a.fix", "logs/a.fix"}, {"a b#1?%.fix", "a%20b%231%3F%25.fix"},
                 {"x:y.fix", "x%3Ay.fix"},  // no scheme
                 {"caf\xc3\xa9.fix", "caf%C3%A9.fix"}, {"/var/log/s.fix", "file:///var/log/s.fix"},
#if defined(_WIN32)
                 {"Z:\\logs\\a b.fix", "file:///Z:/logs/a%20b.fix"}, {"logs\\a.fix", "logs/a.fix"},
#else
             {"logs\\a.fix", "logs%5Ca.fix"},  // a backslash is part of a POSIX name
#endif
         }) {
        EXPECT_EQ(uriOf(path), uri) << path;
    }
}

}  // namespace
