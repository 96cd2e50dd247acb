// The sources a validator reads: messages presented with SOH, streams with their recent
// past, memory bounded, read failures seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "memorysource.h"
#include "messagesource.h"
#include "streamsource.h"
#include "testutil.h"

namespace {

// A source over bytes in memory, read `step` bytes at a time.
template <typename Unit = unsigned char>
struct Reading {
    Reading(std::string data, int32_t step, int64_t failAt = -1, bool msbFirst = false)
        : input(data, step, failAt), window(input, "", msbFirst) {}
    testutil::MemorySource input;
    Window<Unit> window;
    Finder<Unit> finder;
    MessageSource<Unit> source{window, finder};
};

// Every message of text as a validator reads it, `count` bytes a read.
template <typename Unit>
std::vector<std::string> present(const std::string& text, int32_t count, bool msbFirst = false) {
    Reading<Unit> r(text, 7, -1, msbFirst);
    auto& source = r.source;
    std::vector<std::string> messages;
    while (source.next()) {
        std::string bytes;
        std::vector<char> buffer(static_cast<size_t>(count));
        for (int32_t n;
             (n = source.readAt(static_cast<int64_t>(bytes.size()), buffer.data(), count)) > 0;)
            bytes.append(buffer.data(), static_cast<size_t>(n));
        messages.push_back(bytes);
        source.skipRest();
    }
    return messages;
}

TEST(MessageSource, PresentsEachMessageWithSohWhateverTheReads) {
    // Each message with its own delimiter, SOH as text, lines joined, a comment passed over.
    const std::vector<std::pair<std::string, std::vector<std::string>>> logs = {
        {"10:00 8=FIX.4.4^A35=D^A10=1^A\nnoise\n8=FIX.4.4^A35=F^A8=FIX.4.4^A35=G\r\n",
         {"8=FIX.4.4|35=D|10=1|", "8=FIX.4.4|35=F|", "8=FIX.4.4|35=G"}},
        {"8=A\\x0135=D\\x01\n  49=B\\x01\r\n\t10=1\\x01\n; 8=X|\n8=A<SOH>35=F<SO<SOH>\n8=A#10=2#",
         {"8=A|35=D|49=B|10=1|", "8=A|35=F<SO|", "8=A|10=2|"}},
    };
    for (const auto& [log, messages] : logs) {
        std::vector<std::string> expected;
        std::vector<std::string> wide;
        for (const std::string& m : messages) {
            expected.push_back(testutil::fix(m));
            wide.push_back(testutil::utf16(expected.back(), false));
        }
        for (const int32_t count : {1, 3, 16384}) {
            EXPECT_EQ(present<unsigned char>(log, count), expected) << count;
            EXPECT_EQ(present<char16_t>(testutil::utf16(log, true), count * 2, true), wide)
                << count;
        }
    }
}

// Most places are held end to end (test_forms); not those after SOH as text, nor those
// on a line joined to the message's.
TEST(MessageSource, LocatesPresentedOffsetsAndGivesTheMessageAsTheFileHoldsIt) {
    Reading<> r("x\n  8=FIX.4.4^A35=D^A54=Z^A\r\n   44=1<^A10=1^A\n8=FIX.4.4^A35=F", 5);
    auto& source = r.source;
    ASSERT_TRUE(source.next());
    // In "8=FIX.4.4|35=D|54=Z|44=1<|10=1|": "54=Z", "44=1<", "10=1".
    const std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t, std::string>> places = {
        {15, 21, 2, 20, "54=Z"}, {20, 32, 3, 4, "44=1<"}, {26, 39, 3, 11, "10=1"}};
    for (const auto& [presented, offset, line, column, field] : places) {
        const Location at = source.locate(presented);
        EXPECT_EQ(std::tie(at.message, at.offset, at.line, at.column, at.field, at.atEnd),
                  std::make_tuple(1, offset, line, column, field, false))
            << presented;
    }
    for (const int64_t units : {100, 5}) {
        const auto text = source.text(units);
        EXPECT_EQ(std::string(text.begin(), text.end()),
                  std::string("8=FIX.4.4^A35=D^A54=Z^A\r\n   44=1<^A10=1^A").substr(0, units));
    }
    source.skipRest();
    ASSERT_TRUE(source.next());  // the next message, read as before
    source.scanAhead(100);
    EXPECT_EQ(source.message().msgType.view(), u"F");
}

// The prefix of every message of text, its units narrowed, read `step` bytes at a time.
template <typename Unit>
std::vector<std::string> prefixes(const std::string& text, int32_t step) {
    Reading<Unit> r(text, step);
    auto& source = r.source;
    std::vector<std::string> found;
    while (source.next()) {
        const std::basic_string<Unit>& prefix = source.prefix();
        found.emplace_back(prefix.begin(), prefix.end());
        source.skipRest();
    }
    return found;
}

TEST(MessageSource, GivesTheTextBeforeEachMessageOnItsLine) {
    const std::string x300 = std::string(299, 'x') + " ";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"10:00:01 : 8=A|10=1|\n10:00:02 8=B|10=2|\n", {"10:00:01 : ", "10:00:02 "}},
        {"noise\n  8=A|10=1|8=B|10=2| and 8=C|10=3|", {"  ", "", " and "}},  // after the last
        {"8=A|35=D|\n 58=x|10=1|\n8=B|10=2|", {"", ""}},                     // over lines
        {x300 + "8=A|10=1|", {x300.substr(300 - 256)}},                      // its end only
        {"caf\xc3\xa9 8=A|10=1|", {"caf\xc3\xa9 "}},  // columns count characters
    };
    for (const auto& [text, expected] : cases) {
        for (const int32_t step : {1, 3, 1 << 16}) {
            EXPECT_EQ(prefixes<unsigned char>(text, step), expected) << text << " " << step;
            if (text.find('\xc3') != std::string::npos) continue;
            EXPECT_EQ(prefixes<char16_t>(testutil::utf16(text, false), 2 * step), expected)
                << text << " " << step;
        }
    }
}

TEST(MessageSource, HoldsNoMoreOfALongMessageThanTheReaderMayGoBackTo) {
    const std::string value(6 << 20, 'v');
    const std::string text = "8=FIX.4.4|58=" + value + "|10=1|";
    Reading<> r(text, 1 << 16);
    auto& source = r.source;
    int drops = 0;
    source.onDrop([&drops] { ++drops; });
    ASSERT_TRUE(source.next());
    std::vector<char> buffer(1 << 16);
    int64_t read = 0;
    int64_t held = 0;
    for (int32_t n; (n = source.readAt(read, buffer.data(), 1 << 16)) > 0; read += n)
        held = std::max(held, r.window.end() - r.window.start());
    EXPECT_EQ(read, static_cast<int64_t>(text.size()));
    EXPECT_LT(held, 2 * MessageSource<unsigned char>::kBackMargin + (1 << 17));
    EXPECT_GT(drops, 0);
    // A place that is still held is found; the field began before it is only counted.
    const Location late = source.locate(read - 5);
    EXPECT_EQ(late.offset, static_cast<int64_t>(text.size()) - 5);
    EXPECT_EQ(late.column, static_cast<int64_t>(text.size()) - 4);
    EXPECT_EQ(source.locate(10).column, 0);
}

TEST(MessageSource, AFailedReadEndsTheMessageAndIsSeen) {
    Reading<> r("8=FIX.4.4|35=D|58=abcdef", 4, 18);
    ASSERT_TRUE(r.source.next());
    char buffer[64];
    EXPECT_EQ(r.source.readAt(0, buffer, sizeof buffer), 18);
    EXPECT_EQ(r.source.readAt(18, buffer, sizeof buffer), -1);
    EXPECT_TRUE(r.window.failed());
    EXPECT_EQ(r.window.stoppedAt(), 18);
}

TEST(HistorySource, KeepsTheRecentPastAndServesWhatALookReadAhead) {
    const std::string text(3 << 20, 'x');
    testutil::MemorySource input(text, 1 << 16);
    Window<unsigned char> window(input, "", false);
    HistorySource history(window, [](int64_t, const unsigned char*, size_t) {});
    std::vector<char> buffer(1 << 16);
    int64_t read = 0;
    for (int32_t n; (n = history.readAt(read, buffer.data(), 1 << 16)) > 0;) {
        read += n;
        // A look reads ahead to the end of the data while the reader waits for its next bytes.
        char byte;
        for (int64_t at = read; history.peek().readAt(at, &byte, 1) == 1;) at += 1 << 16;
    }
    EXPECT_EQ(read, static_cast<int64_t>(text.size()));
    EXPECT_EQ(history.readAt(read - HistorySource::kBackMargin, buffer.data(), 4), 4);
    EXPECT_EQ(history.readAt(read - HistorySource::kBackMargin - (1 << 16) - 1, buffer.data(), 4),
              -1);
}

TEST(HistorySource, ALookReadsOnPastWhatTheReaderHasRead) {
    const std::string text = testutil::fix("8=FIX.4.4|9=5|35=D|10=000|");
    testutil::MemorySource input(text, 4);
    Window<unsigned char> window(input, "", false);
    HistorySource history(window, [](int64_t, const unsigned char*, size_t) {});
    char buffer[64];
    ASSERT_EQ(history.readAt(0, buffer, 3), 3);
    // The field the reader stands in, whole, though the window ends within it.
    ASSERT_EQ(history.peek().readAt(2, buffer, 64), static_cast<int32_t>(text.size()) - 2);
    EXPECT_EQ(std::string(buffer, text.size() - 2), text.substr(2));
}

TEST(MessageCounter, CountsMessageStartsAcrossEverySplit) {
    const std::string text = testutil::fix("8=FIX.4.4|10=1|8=FIX.4.4|10=2|8=FIX.4.4|18=3|");
    for (const bool wide : {false, true}) {
        const std::string bytes = wide ? testutil::utf16(text, true) : text;
        for (size_t split = 0; split <= bytes.size(); ++split) {
            MessageCounter counter(wide, true);
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
            counter.see(0, data, split);
            counter.see(0, data, split / 2);     // seen before: nothing new
            counter.see(0, data, bytes.size());  // seen again in part: not counted twice
            EXPECT_EQ(counter.count(), 2) << wide << " " << split;
        }
    }
}

}  // namespace
