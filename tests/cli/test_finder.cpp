// The message finder on the forms files come in, fed in chunks of every size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finder.h"

namespace {

struct Found {
    int64_t start, end, line, column;
    std::string beginString, msgType;
    bool operator==(const Found& o) const {
        return start == o.start && end == o.end && line == o.line && column == o.column &&
               beginString == o.beginString && msgType == o.msgType;
    }
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "{" << f.start << "," << f.end << "," << f.line << ":" << f.column << ","
               << f.beginString << "," << f.msgType << "}";
}

std::string ascii(const Captured& c) {
    return std::string(c.units, c.units + c.length);
}

template <typename Unit>
std::vector<Found> find(const std::basic_string<Unit>& text, size_t chunk, Delimiter delimiter,
                        std::string* delimiterFound = nullptr, int64_t* passedOver = nullptr) {
    Finder<Unit> finder(delimiter);
    std::vector<Found> found;
    const auto note = [&] {
        if (!finder.ended()) return;
        const MessageInfo& m = finder.endedMessage();
        found.push_back({m.start, m.end, m.line, m.column, ascii(m.beginString), ascii(m.msgType)});
    };
    for (size_t at = 0; at < text.size();) {
        const size_t n = std::min(chunk, text.size() - at);
        const size_t took = finder.scan(text.data() + at, n);
        EXPECT_GT(took, 0u);
        at += took;
        note();
    }
    finder.finish();
    note();
    if (delimiterFound != nullptr) *delimiterFound = finder.delimiter().name();
    if (passedOver != nullptr) *passedOver = finder.linesPassedOver();
    return found;
}

std::basic_string<unsigned char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::u16string units(const std::string& s) {
    return {s.begin(), s.end()};
}

struct Case {
    const char* name;
    std::string text;
    Delimiter forced;
    std::vector<Found> messages;
    std::string delimiter;
    int64_t passedOver;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"stream",
         "8=FIX.4.4\x01"
         "35=D\x01"
         "10=1\x01"
         "8=FIX.4.2\x01"
         "35=F\x01"
         "10=2\x01",
         {},
         {{0, 20, 1, 1, "FIX.4.4", "D"}, {20, 40, 1, 21, "FIX.4.2", "F"}},
         "SOH",
         0},
        {"lines",
         "8=FIX.4.4|35=D|10=1|\r\n8=FIX.4.4|35=8|10=2|\n",
         {},
         {{0, 20, 1, 1, "FIX.4.4", "D"}, {22, 42, 2, 1, "FIX.4.4", "8"}},
         "|",
         0},
        {"prefix and log lines",
         "start\n10:00:01 : 8=FIX.4.4;35=D\r\n\nend 8= ok",
         {},
         {{17, 31, 2, 12, "FIX.4.4", "D"}, {38, 43, 4, 5, " ok", ""}},
         ";",
         2},
        {"8= inside a value and after a digit",
         "x58=FIX 8=FIX.4.4^58=a 8=b^10=1^x",
         {},
         {{8, 32, 1, 9, "FIX.4.4", ""}},
         "^",
         0},
        {"caret A",
         "8=FIXT.1.1^A35=A^A10=1^A8=FIXT.1.1^A",
         {},
         {{0, 24, 1, 1, "FIXT.1.1", "A"}, {24, 36, 1, 25, "FIXT.1.1", ""}},
         "^A",
         0},
        {"a message cut by the next",
         "8=FIX.4.4|35=D|8=FIX.4.4|35=F|10=9|",
         {},
         {{0, 15, 1, 1, "FIX.4.4", "D"}, {15, 35, 1, 16, "FIX.4.4", "F"}},
         "|",
         0},
        {"forced delimiter",
         "8=FIX.4.4|35=D;10=1;8=FIX.4.4;10=1;",
         {u';', false},
         {{0, 20, 1, 1, "FIX.4.4|35=D", ""}, {20, 35, 1, 21, "FIX.4.4", ""}},
         ";",
         0},
        {"a carriage return before a tag's 8",
         "8=FIX.4.4|\r8=x|10=1|",
         {},
         {{0, 20, 1, 1, "FIX.4.4", ""}},
         "|",
         0},
        {"no message", "88=x 8 = y\n=8\n", {}, {}, "SOH", 2},
        {"utf-8 columns",
         "\xc3\xa9\xc3\xa9 8=FIX.4.4|10=1|",
         {},
         {{5, 20, 1, 4, "FIX.4.4", ""}},
         "|",
         0},
    };
    return all;
}

TEST(Finder, FindsMessagesInEveryFormWhateverTheChunks) {
    for (const Case& c : cases()) {
        for (const size_t chunk : {1, 2, 3, 5, 64}) {
            std::string delimiter;
            int64_t passed = -1;
            EXPECT_EQ(find(bytes(c.text), chunk, c.forced, &delimiter, &passed), c.messages)
                << c.name << ", chunks of " << chunk;
            EXPECT_EQ(delimiter, c.delimiter) << c.name;
            EXPECT_EQ(passed, c.passedOver) << c.name;
        }
    }
}

TEST(Finder, ReadsUtf16UnitsAsItReadsBytes) {
    for (const Case& c : cases()) {
        if (c.text.find('\xc3') != std::string::npos) continue;  // UTF-8 is no UTF-16
        EXPECT_EQ(find(units(c.text), 3, c.forced), c.messages) << c.name;
    }
    // A character outside the basic plane is one column.
    EXPECT_EQ(find(std::u16string(u"\U0001F600 8=FIX.4.4|10=1|"), 4, {}),
              (std::vector<Found>{{3, 18, 1, 3, "FIX.4.4", ""}}));
}

TEST(Finder, HoldsBackOnlyWhatTheNextUnitDecides) {
    const std::string text = "8=FIX.4.4|35=D|8";
    Finder<unsigned char> finder;
    const auto u = bytes(text);
    size_t at = 0;
    while (at < u.size()) at += finder.scan(u.data() + at, u.size() - at);
    EXPECT_TRUE(finder.inMessage());
    EXPECT_EQ(finder.committed(), 15);  // the "8" may begin the next message
}

}  // namespace
