// Ranges of a file validated apart, told as the file: places moved by the ranges before,
// shown messages capped for the file, ends summed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxapi/batcherr.h"
#include "rangejoin.h"

namespace {

class Told : public Sink {
  public:
    void finding(const std::string&, const Finding& f) override { findings.push_back(f); }
    void shown(const std::string&, const ShownMessage& m) override { shown_.push_back(m); }
    void fileDone(const FileEnd& file) override { ends.push_back(file); }

    std::vector<Finding> findings;
    std::vector<ShownMessage> shown_;
    std::vector<FileEnd> ends;
};

Finding at(int64_t offset, int64_t line, int64_t column, int64_t message) {
    Finding f;
    f.where = Location{};
    f.where->offset = offset, f.where->line = line, f.where->column = column;
    f.where->message = message;
    return f;
}

RangeEnd ended(int64_t lineBreaks, int64_t lastColumns, int64_t messages, int32_t result,
               const std::string& delimiter) {
    RangeEnd r;
    r.end.source = "f.fix";
    r.end.result = result;
    r.end.findings = 1;
    r.end.summary.messages = messages;
    r.end.summary.delimiter = delimiter.empty() ? "SOH" : delimiter;
    r.text = TextEnd{lineBreaks, lastColumns, messages, delimiter, true};
    return r;
}

TEST(RangeJoin, PlacesEachRangeAfterThoseBeforeIt) {
    Told told;
    RangeJoin join(told, 2);
    // Range 1: 3 line breaks, 7 characters after the last, 4 messages, no delimiter yet.
    join.startRange(0);
    join.finding("f.fix", at(5, 2, 3, 1));
    join.fileDone(FileEnd{});  // a range's own end is not the file's
    join.endRange(ended(3, 7, 4, BATCH_OK, ""));
    // Range 2 has no line break: the next range's first line is still line 4.
    join.startRange(100);
    ShownMessage m;
    m.start = *at(0, 1, 2, 1).where;
    m.fields = {ShownField{0, "8", "FIX.4.4"}, ShownField{10, "9", "5"}};
    join.shown("f.fix", m);
    join.finding("f.fix", at(10, 1, 12, 1));
    join.endRange(ended(0, 20, 1, BATCH_CHECK_FAILED, "|"));
    join.startRange(150);
    join.shown("f.fix", m);
    join.shown("f.fix", m);  // past the file's two shown messages
    join.finding("f.fix", at(4, 1, 5, 1));
    join.finding("f.fix", at(30, 2, 1, 2));
    join.finding("f.fix", Finding{});  // of no place
    join.endRange(ended(1, 0, 2, BATCH_OK, ";"));
    EXPECT_TRUE(told.ends.empty());
    join.fileDone();

    const std::vector<std::vector<int64_t>> expected = {
        {5, 2, 3, 1}, {110, 4, 19, 5}, {154, 4, 32, 6}, {180, 5, 1, 7}};
    ASSERT_EQ(told.findings.size(), 5u);
    for (size_t i = 0; i < expected.size(); ++i) {
        const Location& w = *told.findings[i].where;
        EXPECT_EQ((std::vector<int64_t>{w.offset, w.line, w.column, w.message}), expected[i]) << i;
    }
    EXPECT_FALSE(told.findings[4].where);
    ASSERT_EQ(told.shown_.size(), 2u);
    EXPECT_EQ(told.shown_[1].start.line, 4);
    EXPECT_EQ(told.shown_[1].start.column, 29);
    EXPECT_EQ(told.shown_[1].fields[1].offset, 160);
    ASSERT_EQ(told.ends.size(), 1u);
    const FileEnd& e = told.ends[0];
    EXPECT_EQ(e.result, BATCH_CHECK_FAILED);
    EXPECT_EQ(e.findings, 3);
    EXPECT_EQ(e.summary.messages, 7);
    EXPECT_EQ(e.summary.delimiter, "|");  // the first found in the file
}

}  // namespace
