// The checks of a source against a schema, and what they are made of: value patterns,
// decimal counts, the reader and its scans.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <tuple>

#include "checkharness.h"
#include "fixprsr/decimal.h"
#include "fixprsr/scan.h"
#include "schema/valuepattern.h"

namespace {

using testutil::fix;
using testutil::TempFile;
using testutil::utf16;

TEST(IsLike, AlternativesSplitAtBarsUntilOneStartsTheRest) {
    // Pattern, values it matches, values it does not.
    const std::tuple<const char*, std::vector<const char*>, std::vector<const char*>> cases[] = {
        {"FIX.4.2|FIX.4.4", {"FIX.4.2", "FIX.4.4"}, {"FIX.4.3", "fix.4.2", "FIX.4.", "FIX.4.44"}},
        // An empty alternative stops the splitting: the rest is one value.
        {"A||B", {"A", "|B"}, {"B", "", "A|"}},
        {"A|", {"A", ""}, {"|"}},
        {"", {""}, {"A"}},
        // Single characters, ASCII or not, short and long alternatives, repeats alike.
        {"\xE9|AB|A|AB|Z|~|\xE9LONGER.THAN7|LONGER.THAN.7",
         {"\xE9", "AB", "A", "Z", "~", "LONGER.THAN.7", "\xE9LONGER.THAN7"},
         {"B", "ABC", "e", "|", "AB|A", "LONGER.THAN.8", "LONGER.THAN."}},
    };
    for (const auto& [pattern, matching, failing] : cases) {
        const KXWString text = wide(pattern);
        ValuePattern alternatives;
        alternatives.assign(text.view());
        for (const bool expected : {true, false})
            for (const char* value : expected ? matching : failing)
                EXPECT_TRUE(alternatives.matches(wide(value).view()) == expected &&
                            alternatives.matches(std::string_view(value)) == expected)
                    << pattern << "?" << value;
    }
}

TEST(LeadingDecimal, ReadsLikeWcstolAndSaturates) {
    // Text, its value, and the repetition count it gives.
    const std::tuple<const char*, int64_t, int> cases[] = {
        {" \t+017", 17, 17},
        {"-7x", -7, -7},
        {"x2", 0, 0},
        {"-", 0, 0},
        {"+ 1", 0, 0},
        {"9223372036854775808", INT64_MAX, INT_MAX},
        {"-9223372036854775808", INT64_MIN, INT_MIN},
        {"-9223372036854775809", INT64_MIN, INT_MIN},
        {"99999999999999999999999", INT64_MAX, INT_MAX}};
    for (const auto& [text, value, count] : cases) {
        EXPECT_EQ(leadingDecimal(wide(text).view()), value) << text;
        EXPECT_EQ(repetitionCount(std::string_view(text)), count) << text;
    }
}

// FIX 4.4 messages, given without BeginString, BodyLength and CheckSum.
const std::string kOrder =
    "35=D|49=BUYSIDE|56=SELLSIDE|34=2|52=20240105-09:30:01.250|11=ORD-0001|453=2|448=TRADER1|"
    "447=D|452=11|448=FIRM9|447=D|452=1|55=ABCD|54=1|60=20240105-09:30:01.249|38=100|40=1|";
const std::string kHeartbeat = "35=0|49=BUYSIDE|56=SELLSIDE|34=3|52=20240105-09:30:30.000|";

std::string headed(const std::string& body) {
    return "8=FIX.4.4|9=" + std::to_string(body.size()) + "|" + body;
}

TEST(Walk, FindingsOfEachSourceAndTheErrorsThatStopIt) {
    const std::string head = "8=FIX.4.2|9=5|35=D|", message = sealed(head + "11=A|");
    const std::string beat = sealed(headed(kHeartbeat)), order = headed(kOrder);
    const std::string twice = "|79=X|81=a|79=Y|81=b|";  // two repetitions of 78's members
    const struct {
        std::string source;
        Walk walk;
        const char* undefinedTag = "";
    } cases[] = {
        {sealed("8=FIX.4.2|9=5|35=G|11=A|"), {BATCH_OK, {mismatch("35")}}},
        // Only the file's first three fields have places; a later 8 has its pattern only.
        {message + "11=B|35=F|" + sealed("8=FIX.4.3|"), {BATCH_OK, {mismatch("8")}}},
        // An empty tag ends the walk as the end of input does.
        {head + "=x|10=000|", {BATCH_OK, {missing("10")}}},
        // Structural errors stop the walk before the required check (of 10, among others).
        {"9=5|8=FIX.4.2|", {BATCH_CHECK_FAILED, {"Failed to find BeginString"}}},
        {"8=FIX.4.2|35=D|9=5|", {BATCH_CHECK_FAILED, {"Failed to find BodyLength"}}},
        {"8=FIX.4.2|9=5|11=A|35=D|", {BATCH_CHECK_FAILED, {"Failed to find MsgType"}}},
        // Tags match exactly, not by the number they resemble (011 for 11, 3: for 40).
        {head + "011=A|", {BATCH_CHECK_FAILED, {unknownTag("011")}}},
        {head + "3:=x|", {BATCH_CHECK_FAILED, {unknownTag("3:")}}},
        {head + "79=X|", {BATCH_CHECK_FAILED, {unknownTag("79")}}},
        // A line break is no separator: it starts a tag, here one without "=".
        {message + "\r\n", {BATCH_CHECK_FAILED, {unknownTag("\r\n")}}},
        // Separators before an "=" belong to the tag, and a tag is cut at its longest.
        {head + "abc|35=D|",
         {BATCH_CHECK_FAILED,
          {unknownTag("abc\x01"
                      "35")}}},
        {head + std::string(1023, '1') + "=x|",
         {BATCH_CHECK_FAILED, {unknownTag(std::string(1023, '1'))}}},
        {head + std::string(3000, '7'),
         {BATCH_CHECK_FAILED, {unknownTag(std::string(KXFIXDoc::kMaxTagLength, '7'))}}},
        // Every "=" in a value is dropped.
        {sealed(head + "35=F==|"), {BATCH_OK, {}}},
        // Header tags are looked up in the schema too.
        {head, {BATCH_CHECK_FAILED, {unknownTag("9")}}, "9"},
        // Each CheckSum field is judged on its own message.
        {beat + sealed(order) + beat, {BATCH_OK, {}}},
        {beat + order + "10=" + checkSum(order + "\x01") + "|" + beat, {BATCH_OK, {kSumValue}}},
        {order + "10=0" + checkSum(order) + "|", {BATCH_OK, {kSumLength}}},
        // Right after a CheckSum the sum is 0, and a value without digits reads as 0.
        {beat + "10=01|", {BATCH_OK, {kSumLength, kSumValue}}},
        {beat + "10=abc|", {BATCH_OK, {}}},
        {order + "10=abc|", {BATCH_OK, {kSumValue}}},
        // The sum starts afresh at each 8.
        {headed(kHeartbeat) + sealed(order), {BATCH_OK, {}}},
        // A field longer than the reader holds is summed whole and its value judged whole.
        {sealed(headed(kHeartbeat + "11=" + std::string(3000000, 'x') + "|")) + beat,
         {BATCH_OK, {}}},
        {sealed(head + "35=" + std::string(3000000, 'D') + "|"), {BATCH_OK, {mismatch("35")}}},
        // Each repetition is one pass in schema order: repetition 1 passes 79 and 80 by and
        // reads 81; repetition 2 reads 79 and misses 81.
        {sealed(head + "78=2|81=c|79=X|"), {BATCH_OK, {missing("79"), missing("81")}}},
        {sealed(head + "78=1|79=Q|80=anything|81=c|"), {BATCH_OK, {mismatch("79")}}},
        // The second repetition lacks 81, but the input ended.
        {head + "78=5|79=X|80=Y|81=a|79=Z", {BATCH_OK, {missing("10")}}},
        // Groups without members read nothing.
        {sealed(head + "90=3|95=3|"), {BATCH_OK, {}}},
        // The counter, entry 0, is never walked; "XY.5" is read as ".5", ".6" as itself.
        {sealed(head + "91=1|"), {BATCH_OK, {missing("XY.5"), missing(".6")}}},
        {sealed(head + "91=1|.5=b|.6=c|"), {BATCH_OK, {}}},
        // A nested group is walked within its parent's repetition, and only there reported.
        {sealed(head + "100=2|77=2|76=X|76=Y|101=a|77=1|76=Z|"), {BATCH_OK, {}}},
        {sealed(head + "100=2|77=1|76=X|101=a|101=b|"), {BATCH_OK, {missing("G.77")}}},
        // No repetition: the top level meets the member.
        {sealed(head + "78=0" + twice), {BATCH_CHECK_FAILED, {unknownTag("79")}}},
        {sealed(head + "78=-2147483648" + twice), {BATCH_CHECK_FAILED, {unknownTag("79")}}},
        {sealed(head + "78=2x" + twice), {BATCH_OK, {}}},
        // A surplus repetition reads nothing: reported once, it ends the walk at any count.
        {sealed(head + "78=3" + twice), {BATCH_OK, {missing("79"), missing("81")}}},
        {sealed(head + "78=99999999999999999999" + twice),
         {BATCH_OK, {missing("79"), missing("81")}}},
    };
    // In bytes and in UTF-16, in the reader's windows and in windows smaller than a field.
    for (const auto& c : cases)
        for (const auto& [utf16, bufferSize] : {std::pair{false, 0}, {false, 16}, {true, 16}})
            EXPECT_EQ(walkFile(c.source, c.undefinedTag, utf16, bufferSize), c.walk)
                << c.source.substr(0, 200) << (utf16 ? " in UTF-16" : "") << " " << bufferSize;
}

// A field longer than the reader holds, met in a window wider than that after a refill:
// what the window held before the field is still summed.
TEST(Walk, AFieldTooLongToHoldKeepsTheSumBeforeIt) {
    const std::string message = sealed(headed(kHeartbeat + testutil::repeated("11=A|", 5000) +
                                              "11=" + std::string(5000000, 'x') + "|"));
    EXPECT_EQ(walkFile(message, "", false, 1 << 22), (Walk{BATCH_OK, {}}));
}

TEST(Walk, RequiredCheckLooksAtTheWholeFileInKeyOrder) {
    Schema schema;
    for (const char* tag : {"453", "38", "54", "78", "11"})
        schema.map[wide(tag)]->setRequirement(Required);
    // 54 and 78 occur in the second message only, 453, 38 and 11 never; G.77 is nested.
    Session s("8=FIX.4.2|9=5|35=D|" + sealed("8=FIX.4.2|9=5|35=D|78=0|54=1|") + "=x|11=A|");
    EXPECT_EQ(s.parseFile(schema.map),
              (Walk{BATCH_OK, {missing("11"), missing("38"), missing("G.453")}}));
}

TEST(Walk, DeepNestingDoesNotExhaustTheStack) {
    Schema schema;
    FIXField* group = nullptr;
    std::string source = "8=FIX.4.2|9=5|35=D|";
    // Tags past 99999 are also looked up other than by number.
    for (int tag = 100000; tag < 300000; ++tag) {
        group = schema.group(std::to_string(tag), Required, group);
        source += std::to_string(tag) + "=1|";
    }
    EXPECT_EQ(Session(sealed(source)).parseFile(schema.map), (Walk{BATCH_OK, {}}));
}

TEST(KXFIXDoc, RecognisesFixFilesAfterMarksBlanksAndComments) {
    const std::string message = fix("8=FIX.4.4|9=5|35=0|10=000|");
    const struct {
        std::string bytes;
        KX_CSET cset;
        bool isFix;
        char16_t next;  // where the reader stands afterwards
    } cases[] = {
        {"\r\n   ; note\n;another\r\n\n" + message, KX_CSET_BYTE, true, u'8'},
        {"\xFE\xFF" + utf16(";c\n" + message, true), KX_CSET_UTF16, true, u'8'},
        {utf16(message, false), KX_CSET_UTF16, true, u'8'},  // LSB again after an MSB file
        {fix("9=5|8=FIX.4.4|"), KX_CSET_BYTE, false, u'9'},
        {"; one\n\n; the end", KX_CSET_BYTE, false, KXFileProxy::kEndOfData},
        {"8", KX_CSET_BYTE, true, u'8'},
        {"\xE9", KX_CSET_BYTE, false, u'\u00E9'},  // a byte is the character of its code
        {"8", KX_CSET_UTF16, false, KXFileProxy::kEndOfData},  // half a unit is none
    };
    KXFIXDoc doc;
    for (const auto& c : cases) {
        TempFile file(c.bytes);
        ASSERT_EQ(doc.openfile(file.c_str(), "rbu", c.cset), 0) << c.bytes;
        EXPECT_EQ(doc.isFIXFile(), c.isFix) << c.bytes;
        EXPECT_EQ(doc.wgetch(), c.next) << c.bytes;
    }
}

// The exported field reader over the walker's cursor (whose windows, character sets and sums
// the walks cover): a peek leaves the position, a read consumes the field.
TEST(KXFIXDoc, PeekLeavesThePositionAndReadConsumesTheField) {
    TempFile file(fix("35=D|58=a=b|"));
    KXFIXDoc doc;
    ASSERT_EQ(doc.openfile(file.c_str(), "rbu", KX_CSET_BYTE), 0);
    // Per field: peekTag's answer, the tag, the position after the peek, readValue's answer,
    // the value and the position after the read.
    using Field = std::tuple<int32_t, std::u16string, int64_t, int32_t, std::u16string, int64_t>;
    std::vector<Field> fields;
    for (int i = 0; i < 3; ++i) {
        KXWString tag(u"stale"), value(u"stale");
        const int32_t tagLength = doc.peekTag(tag);
        const int64_t peekedAt = doc.tell();
        const int32_t valueLength = doc.readValue(value);
        fields.emplace_back(tagLength, tag.c_str(), peekedAt, valueLength, value.c_str(),
                            doc.tell());
    }
    EXPECT_EQ(fields, (std::vector<Field>{{2, u"35", 0, 1, u"D", 5},
                                          {2, u"58", 5, 2, u"ab", 12},
                                          {0, u"", 12, 0, u"", 12}}));
}

// Every instruction set's scans answer as plain loops do, wherever runs start and end
// against the blocks, in both character widths.
template <typename Char>
void checkKernels(const scan::Kernels& k, std::mt19937& random) {
    // Stops are rare, and the padding beyond each run is readable, as in a window.
    std::vector<Char> text(4096 + 128);
    for (Char& c : text) c = static_cast<Char>(random() % 7 == 0 ? '=' : 0xA0 + random() % 90);
    for (int trial = 0; trial < 2000; ++trial) {
        const size_t from = random() % 2048;
        const Char *p = text.data() + from, *end = p + random() % 300;
        const Char* stop = std::find_if(p, end, [](Char c) { return c == Char('=') || c == 1; });
        uint64_t sum = 0;
        for (const Char* q = p; q < end; ++q) sum += static_cast<std::make_unsigned_t<Char>>(*q);
        if constexpr (sizeof(Char) == 1) {
            ASSERT_EQ(k.findStop8(p, end, 1), stop) << from << "+" << end - p;
            ASSERT_EQ(k.sum8(p, end), sum) << from << "+" << end - p;
        } else {
            ASSERT_EQ(k.findStop16(p, end, 1), stop) << from << "+" << end - p;
            ASSERT_EQ(k.sum16(p, end), sum) << from << "+" << end - p;
        }
    }
    // The stop mask marks exactly "=" and the separator.
    text[5] = Char(1);
    uint64_t expected = 0;
    for (int i = 0; i < 64; ++i)
        if (text[i] == Char('=') || text[i] == Char(1)) expected |= uint64_t{1} << i;
    EXPECT_EQ(scan::stopMask(text.data(), Char(1)), expected);
}

TEST(Scan, EveryInstructionSetAnswersAsPlainLoops) {
    std::mt19937 random(7);
    for (const scan::Isa isa : {scan::Isa::Avx2, scan::Isa::Sse2, scan::Isa::Plain}) {
        const scan::Kernels* k = scan::kernelsFor(isa);
        if (k == nullptr) continue;
        SCOPED_TRACE(static_cast<int>(isa));
        checkKernels<char>(*k, random);
        checkKernels<char16_t>(*k, random);
    }
}

}  // namespace
