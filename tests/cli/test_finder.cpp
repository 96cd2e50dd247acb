// The message finder on the forms files come in, fed in chunks of every size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finder.h"
#include "testutil.h"

namespace {

std::string ascii(const Captured& c) {
    return std::string(c.units, c.units + c.length);
}

// Each message found as "start-end line:column BeginString MsgType[/ApplVerID] delimiter",
// "+" when joined over lines, then the file's delimiter and the lines passed over.
template <typename Unit>
std::string find(const std::basic_string<Unit>& text, size_t chunk, Delimiter delimiter) {
    Finder<Unit> finder(delimiter);
    std::string found;
    const auto note = [&] {
        if (!finder.ended()) return;
        const MessageInfo& m = finder.endedMessage();
        found += std::to_string(m.start) + "-" + std::to_string(m.end) + " " +
                 std::to_string(m.line) + ":" + std::to_string(m.column) + " " +
                 ascii(m.beginString) + " " + ascii(m.msgType) +
                 (m.applVerId.length > 0 ? "/" + ascii(m.applVerId) : "") + " " +
                 m.delimiter.name() + (m.joined ? "+" : "") + ", ";
    };
    for (size_t at = 0; at < text.size();) {
        const size_t took = finder.scan(text.data() + at, std::min(chunk, text.size() - at));
        EXPECT_GT(took, 0u);
        at += took;
        note();
    }
    finder.finish();
    note();
    return found + finder.delimiter().name() + " " + std::to_string(finder.linesPassedOver());
}

// n fields of five units each, ended by `delimiter`.
std::string fields(int n, const std::string& delimiter = "|") {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::to_string(50 + i) + "=x" + delimiter;
    return text;
}

// n two-byte UTF-8 characters.
std::string utf8Run(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\xc3\xa9";
    return text;
}

struct Case {
    std::string text;
    std::string expected;
    Delimiter given = {};
};

TEST(Finder, FindsMessagesInEveryFormWhateverTheChunks) {
    const std::vector<Case> cases = {
        {testutil::fix("8=FIX.4.4|35=D|10=1|8=FIX.4.2|35=F|10=2|"),
         "0-20 1:1 FIX.4.4 D SOH, 20-40 1:21 FIX.4.2 F SOH, SOH 0"},
        // CRLF after a whole message; a line break ends one without CheckSum.
        {"8=FIX.4.4|35=D|10=1|\r\n8=FIX.4.4|35=8\n",
         "0-20 1:1 FIX.4.4 D |, 22-36 2:1 FIX.4.4 8 |, | 0"},
        // A space after the BeginString value is the delimiter too.
        {"start\n10:00:01 : 8=FIX.4.4;35=D\r\n\nend 8= ok",
         "17-31 2:12 FIX.4.4 D ;, 38-43 4:5    , ; 2"},
        // 8= inside a value or after a digit begins no message.
        {"x58=FIX 8=FIX.4.4^58=a 8=b^10=1^x", "8-32 1:9 FIX.4.4  ^, ^ 0"},
        {"8=FIXT.1.1^A35=A^A10=1^A8=FIXT.1.1^A",
         "0-24 1:1 FIXT.1.1 A ^A, 24-36 1:25 FIXT.1.1  ^A, ^A 0"},
        // Each message has its own delimiter; the file's is the first message's.
        {testutil::fix("8=A|35=D|10=1|\n8=A#35=F#10=2#\n8=A\\x0135=G\\x0110=3\\x01\n"),
         "0-14 1:1 A D SOH, 15-29 2:1 A F #, 30-53 3:1 A G \\x01, SOH 0"},
        {"8=A\\00135=D\\00110=1\\0018=A<SOH>35=F<SOH>8=A[SOH]35=G[SOH]10=3[SOH]",
         "0-23 1:1 A D \\001, 23-40 1:24 A F <SOH>, 40-66 1:41 A G [SOH], \\001 0"},
        // SOH written as text only in full: else its first character, or content.
        {"8=A<S35=D<8=A<SOH>58=<SO<SOH>35=F<SOH>", "0-10 1:1 A  <, 10-38 1:11 A F <SOH>, < 0"},
        // A message cut by the next, which has a delimiter of its own.
        {"8=FIX.4.4|35=D|8=FIX.4.4;35=F;10=9;",
         "0-15 1:1 FIX.4.4 D |, 15-35 1:16 FIX.4.4 F ;, | 0"},
        // A delimiter given holds for every message: "|" is none.
        {"8=FIX.4.4|35=D;10=1;8=FIX.4.4;10=1;",
         "0-20 1:1 FIX.4.4|35=D  ;, 20-35 1:21 FIX.4.4  ;, ; 0",
         {u';'}},
        {"8=FIX.4.4|\r8=x|10=1|", "0-20 1:1 FIX.4.4  |, | 0"},
        // Lines joined: a line that ends before its CheckSum, then lines that begin with
        // "digits=" after blanks, as in a value too.
        {"8=A|35=D|\r\n    49=B|\n\t80=1|10=1|\n8=A|35=D\n49=B|10=2|",
         "0-32 1:1 A D |+, 33-52 4:1 A D49=B |+, | 0"},
        // Not joined: the next line begins a message, a log line or a blank line, or the line
        // ends in the CheckSum.
        {"8=A|35=D|\n  8=A|35=F|\nlog 12=x\n8=A|35=G|\n\n49=B|\n8=A|10=1\n49=C|",
         "0-9 1:1 A D |, 12-21 2:3 A F |, 31-40 4:1 A G |, 48-56 7:1 A  |, | 4"},
        {"8=A|35=D|\n 12", "0-9 1:1 A D |, | 1"},
        // A continuation's indentation is at most 64 blanks.
        {"8=A|\n" + std::string(64, ' ') + "9=1|\n8=A|\n" + std::string(65, ' ') + "9=1|",
         "0-73 1:1 A  |+, 74-78 3:1 A  |, | 1"},
        // A line whose first character but blanks is ";" is a comment.
        {"; 8=A|35=D|\n  ;8=A|\nx ; 8=A|35=F|", "24-33 3:5 A F |, | 2"},
        // No message; the last line, without a line break, counts too.
        {"88=x 8 = y\n=8", "SOH 2"},
        // Columns count UTF-8 characters.
        {"\xc3\xa9\xc3\xa9 8=FIX.4.4|10=1|", "5-20 1:4 FIX.4.4  |, | 0"},
        // Long values: a line break ends one, and its characters are counted, past the
        // first 16 bytes too.
        {"8=A|58=" + std::string(20, 'x') + "\n8=A|58=" + std::string(20, 'y') + "\r\n8=A|10=1|",
         "0-27 1:1 A  |, 28-55 2:1 A  |, 57-66 3:1 A  |, | 0"},
        {"8=A|58=" + std::string(20, '\xc3') + std::string(20, '\xa9') + "|10=1|8=A|10=1|",
         "0-53 1:1 A  |, 53-62 1:34 A  |, | 0"},
        // Long messages, read a block of fields at a time where the text is whole: what
        // the finder looks at lies past the first block.
        {"8=A|" + fields(12) + "35=D|58=" + utf8Run(20) + "|10=1| 8=B|" + fields(2) + "1128=9|" +
             fields(12) + "35=F|10=1|",
         "0-118 1:1 A D |, 119-210 1:100 B F/9 |, | 0"},
        {"8=A|" + fields(2) + "8=B|" + fields(14) + "10=1|", "0-14 1:1 A  |, 14-93 1:15 B  |, | 0"},
        // A capture keeps its first 32 units.
        {"8=" + std::string(40, 'A') + "|35=" + std::string(33, 'D') + "|10=1|",
         "0-85 1:1 " + std::string(32, 'A') + " " + std::string(32, 'D') + " |, | 0"},
        // The MsgType right after a block's last unit.
        {"8=A|" + fields(12) + "9=x|35=D|" + fields(14) + "10=1|", "0-148 1:1 A D |, | 0"},
        {"8=A^A" + fields(2, "^A") + "35=D^A" + fields(12, "^A") + "10=1^A",
         "0-101 1:1 A D ^A, ^A 0"},
        {"8=A|" + fields(12) + "\n  " + fields(12) + "35=G|10=1|\n8=A|10=1|",
         "0-137 1:1 A G |+, 138-147 3:1 A  |, | 0"},
    };
    for (const auto& [text, expected, given] : cases) {
        for (const size_t chunk :
             {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{64}, text.size()}) {
            const std::basic_string<unsigned char> bytes(text.begin(), text.end());
            EXPECT_EQ(find(bytes, chunk, given), expected) << text << ", chunks of " << chunk;
            if (text.find('\xc3') != std::string::npos) continue;  // UTF-8 is no UTF-16
            // UTF-16 units are read as bytes are.
            const std::u16string units(text.begin(), text.end());
            EXPECT_EQ(find(units, chunk, given), expected) << text << ", chunks of " << chunk;
        }
    }
    // A character outside the basic plane is one column.
    EXPECT_EQ(find(std::u16string(u"\U0001F600 8=FIX.4.4|10=1|"), 4, {}),
              "3-18 1:3 FIX.4.4  |, | 0");
}

// What a text read on after this one needs: it ended outside every message, nothing held
// undecided, on a line that has a message or at a line's start.
TEST(Finder, EndsCleanOnlyWhereTheNextTextReadsOn) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"8=A|10=1|", true},       {"8=A|10=1|\n", true}, {"x 8=A|10=1|8=A|10=1|", true},
        {"8=A|10=1|8", false},      // a field's "8" that may begin a message
        {"8=A|35=D|", false},       // inside a message
        {"8=A|10=1|\nabc", false},  // a line without a message, counted as passed over
        {"8=A|10=1|\n  ", false},   // blanks that may join the next line to the message
    };
    for (const auto& [text, clean] : cases) {
        Finder<unsigned char> finder(Delimiter{'|'});
        const std::basic_string<unsigned char> bytes(text.begin(), text.end());
        for (size_t at = 0; at < bytes.size();)
            at += finder.scan(bytes.data() + at, bytes.size() - at);
        finder.finish();
        EXPECT_EQ(finder.endedClean(), clean) << text;
    }
}

}  // namespace
