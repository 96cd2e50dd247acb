// The dictionary reader and the checks on messages written with the shipped dictionaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "checks.h"
#include "dictionary.h"
#include "testutil.h"
#include "valueformats.h"

namespace {

using kxdict::CheckSwitches;
using kxdict::DictFinding;
using kxdict::Dictionary;

// Loads each shipped dictionary once and keeps it for the whole run. The map entry is created
// empty on first use; a failed load throws the loader's error and leaves the entry empty, so a
// later call tries again.
const Dictionary& shipped(const char* name) {
    static std::map<std::string, std::shared_ptr<const Dictionary>> loaded;
    auto& d = loaded[name];
    if (!d) {
        std::string error;
        d = kxdict::loadDictionary(std::string(KXVFIX_SOURCE_DIR "/dictionaries/") + name, error);
        if (!d) throw std::runtime_error(error);
    }
    return *d;
}

// A version's BeginString, its session dictionary and, from 5.0, its application one.
struct Version {
    const char* beginString;
    const char* transport;
    const char* application;
};
// Both 5.0 versions write FIXT.1.1 and share FIXT11.xml, differing only in the application
// dictionary.
const Version kFix42{"FIX.4.2", "FIX42.xml", nullptr}, kFix44{"FIX.4.4", "FIX44.xml", nullptr},
    kFix50{"FIXT.1.1", "FIXT11.xml", "FIX50.xml"},
    kFix50Sp2{"FIXT.1.1", "FIXT11.xml", "FIX50SP2.xml"};

// nullptr for versions with one dictionary, which the checker receives as having no application
// dictionary.
const Dictionary* applicationOf(const Version& v) {
    return v.application != nullptr ? &shipped(v.application) : nullptr;
}

// Lets cases write SOH as '|'; every '|' becomes SOH, so a value in a case cannot hold a literal
// '|', and "a|b" in a data field means a, SOH, b.
std::string soh(std::string s) {
    for (char& c : s)
        if (c == '|') c = '\x01';
    return s;
}

// The byte sum modulo 256 as three zero-padded digits: a sum of 1029 gives 1029 % 256 = 5, written
// "005".
std::string checkSum(const std::string& bytes) {
    unsigned sum = 0;
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    std::string text = std::to_string(sum % 256);
    return std::string(3 - text.size(), '0') + text;
}

// 8=, 9= and 10= around fields ("35=...|...|", '|' for SOH), BodyLength and CheckSum right
// unless bodyLength is given.
std::string message(const Version& v, const std::string& fields, std::size_t bodyLength = 0) {
    // A bodyLength of 0 means the true length, so a wrong length of 0 cannot be asked for.
    const std::string body = soh(fields);
    const std::size_t length = bodyLength != 0 ? bodyLength : body.size();
    std::string m =
        "8=" + std::string(v.beginString) + "\x01" + "9=" + std::to_string(length) + "\x01" + body;
    // m ends with the SOH after the body, and the CheckSum covers every byte of it, BeginString
    // and BodyLength included.
    return m + "10=" + checkSum(m) + "\x01";
}

// MsgType, then fixed sender, target, sequence number and sending time, then the body; h("1",
// "112=A|") comes to 51 bytes.
std::string h(const std::string& type, const std::string& body) {
    return "35=" + type + "|49=S|56=T|34=2|52=20261207-20:00:00.000|" + body;
}

// One checker for every message of every test, as the host reuses it.
std::vector<DictFinding> check(const Version& v, std::string_view m, const CheckSwitches& sw = {}) {
    // Static, so every call shares one checker and whatever it keeps from earlier messages; out is
    // new each call, so findings never carry over.
    static kxdict::Checker checker;
    std::vector<DictFinding> out;
    checker.check(m, shipped(v.transport), applicationOf(v), sw, out);
    return out;
}

// The offset of the nth (from 0) field with tag in m.
std::int64_t offsetOf(const std::string& m, std::int32_t tag, int nth) {
    // The key opens with SOH, so 112= is not found inside 1112= or inside a value, and the first
    // field, with no SOH before it, is never matched.
    const std::string key = "\x01" + std::to_string(tag) + "=";
    std::size_t at = 0;
    for (int i = 0; i <= nth; ++i) {
        // After the first match the search resumes one byte on, so matches are counted one by one
        // up to the nth.
        at = m.find(key, at + (i == 0 ? 0 : 1));
        if (at == std::string::npos) return -2;
    }
    // at is the SOH, so the field starts one byte later; the -2 returned for a missing field
    // differs from the -1 of a whole-message finding.
    return static_cast<std::int64_t>(at + 1);
}

// Findings as one line for failure messages; "none" for no findings, the text the switch checks
// compare against.
std::string describe(const std::vector<DictFinding>& findings) {
    std::string s;
    for (const DictFinding& f : findings)
        s += "[" + std::to_string(f.rejectReason) + " " + f.check + " '" + f.text + "' tag " +
             std::to_string(f.tag) + " at " + std::to_string(f.offset) + "] ";
    return s.empty() ? "none" : s;
}

// kClean in Case::reason asks for no findings; kWholeMessage in Case::nth asks for offset -1.
constexpr int kClean = -2;
constexpr int kWholeMessage = -1;

struct Case {
    const char* name;
    Version version;
    std::string fields;  // after BodyLength, before CheckSum
    int reason;          // kClean: no finding at all
    std::int32_t tag;
    int nth;  // which field with tag (or atTag) the finding is at, kWholeMessage for -1
    bool CheckSwitches::*flipped = nullptr;  // a switch turned the other way
    std::int32_t atTag = 0;                  // the field the finding is at, when not tag
};

// Each faulty case gives exactly the one expected finding; each clean case none.
void expectCases(const std::vector<Case>& cases) {
    // Each reason's number with the text its finding must carry; texts.at throws for a reason not
    // listed here.
    static const std::map<int, std::string> texts = {
        {0, "Invalid tag number"},
        {1, "Required tag missing"},
        {2, "Tag not defined for this message type"},
        {4, "Tag specified without a value"},
        {5, "Value is incorrect (out of range) for this tag"},
        {6, "Incorrect data format for value"},
        {11, "Invalid MsgType"},
        {13, "Tag appears more than once"},
        {14, "Tag specified out of required order"},
        {15, "Repeating group fields out of order"},
        {16, "Incorrect NumInGroup count for repeating group"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string m = message(c.version, c.fields);
        CheckSwitches sw;
        // flipped points at one CheckSwitches member, inverted from its default for this case
        // only.
        if (c.flipped != nullptr) sw.*c.flipped = !(sw.*c.flipped);
        const std::vector<DictFinding> found = check(c.version, m, sw);
        if (c.reason == kClean) {
            EXPECT_TRUE(found.empty()) << describe(found);
            continue;
        }
        // A wrong count ends expectCases at once, since ASSERT returns from the function, so the
        // cases after it go unchecked.
        ASSERT_EQ(found.size(), 1u) << describe(found);
        const std::int64_t at =
            c.nth == kWholeMessage ? -1 : offsetOf(m, c.atTag != 0 ? c.atTag : c.tag, c.nth);
        EXPECT_EQ(std::tie(found[0].rejectReason, found[0].tag, found[0].text, found[0].offset),
                  std::make_tuple(c.reason, c.tag, texts.at(c.reason), at));
        // The switch named by the finding's check turns it off; other names and values do not.
        const std::string name = found[0].check;
        // Syntax and MsgType findings are not tried against switch names here.
        if (name == "Syntax" || name == "MsgType") continue;
        // A switch takes a Y or N value, so "on" is a bad value, and the name with an extra s is
        // no switch at all.
        EXPECT_EQ(kxdict::setSwitch(sw, name, "on"), kxdict::SwitchSetting::BadValue);
        EXPECT_EQ(kxdict::setSwitch(sw, name + "s", "N"), kxdict::SwitchSetting::UnknownName);
        // AllowUnknownMsgFields hides its finding when set to Y, every other switch when set to N;
        // sw still holds any switch the case flipped.
        ASSERT_EQ(kxdict::setSwitch(sw, name, name == "AllowUnknownMsgFields" ? "Y" : "N"),
                  kxdict::SwitchSetting::Set);
        EXPECT_EQ(describe(check(c.version, m, sw)), "none") << name;
    }
}

// One fault row per reason, more where the rule has distinct branches, each switched off.
TEST(DictionaryChecks, EachRejectReason) {
    // order is a body for MsgType D; parties puts one party repetition in it whose 447 follows
    // 452, the order the member-order case refuses.
    const std::string order = "11=A|54=1|60=20261207-20:00:00|40=1|";
    const std::string parties = "11=A|453=1|448=P|452=1|447=D|54=1|60=20261207-20:00:00|40=1|";
    // Ends at 267= so each case appends its own count and the members after it.
    const std::string quoteRequest = "262=R|263=0|264=0|267=";
    // nth counts fields with the same tag from 0, so "repeated" points at the second 112; with
    // atTag, as in the group member case, tag 67 is reported missing at the repetition's field 11.
    expectCases({
        {"unknown tag", kFix44, h("1", "112=A|4999=x|"), 0, 4999, 0},
        {"user-defined tag", kFix42, h("1", "112=A|5999=x|"), 0, 5999, 0},
        {"required body field", kFix44, h("1", ""), 1, 112, kWholeMessage},
        {"required header field", kFix42, "35=0|49=S|34=2|52=20261207-20:00:00|", 1, 56,
         kWholeMessage},
        {"group member, in its repetition", kFix44, h("E", "66=L|394=1|68=1|73=1|11=A|54=1|"), 1,
         67, 0, nullptr, 11},
        {"a required component's optional field", kFix44, h("D", order), kClean, 0, 0},
        {"required, 5.0 SP2", kFix50Sp2, h("D", "1128=9|11=A|54=1|60=20261207-20:00:00|"), 1, 40,
         kWholeMessage},
        {"order field on a heartbeat", kFix44, h("0", "11=A|"), 2, 11, 0},
        {"order field allowed", kFix44, h("0", "11=A|"), kClean, 0, 0,
         &CheckSwitches::allowUnknownMsgFields},
        {"group member outside its group", kFix42,
         h("V", quoteRequest + "1|269=0|146=1|55=X|269=1|"), 2, 269, 1},
        {"application field, 5.0 SP2 session message", kFix50Sp2, h("1", "112=A|11=A|"), 2, 11, 0},
        {"without value", kFix44, h("1", "112=|"), 4, 112, 0},
        {"CHAR out of range", kFix44, h("D", "11=A|54=Z|60=20261207-20:00:00|40=1|"), 5, 54, 0},
        {"STRING out of range", kFix44, h("D", order + "167=XYZ|"), 5, 167, 0},
        {"one part of a multiple value", kFix44, h("D", "18=1 ~|" + order), 5, 18, 0},
        {"every part allowed", kFix44, h("D", "18=1 2|" + order), kClean, 0, 0},
        {"out of range in a group, 5.0 SP2", kFix50Sp2,
         h("V", quoteRequest + "1|269=~|146=1|55=X|"), 5, 269, 0},
        {"INT", kFix44, h("A", "98=0|108=3x|"), 6, 108, 0},
        {"SEQNUM negative", kFix44, h("4", "36=-5|"), 6, 36, 0},
        {"TZTIMEONLY, 5.0 SP2", kFix50Sp2, h("D", "1128=9|" + order + "1079=8:00Z|"), 6, 1079, 0},
        {"MsgType unknown", kFix44, h("ZZ", ""), 11, 35, 0},
        {"session MsgType, 5.0 SP2", kFix50Sp2, h("0", ""), kClean, 0, 0},
        {"MsgType unknown, 5.0 SP2", kFix50Sp2, h("ZZ", ""), 11, 35, 0},
        {"repeated", kFix44, h("1", "112=A|112=B|"), 13, 112, 1},
        {"in separate repetitions", kFix44, h("V", quoteRequest + "2|269=0|269=1|146=1|55=X|"),
         kClean, 0, 0},
        {"within one repetition", kFix44, h("W", "55=X|268=1|269=0|270=1|270=2|"), 13, 270, 1},
        {"header field in the body", kFix44, "35=1|49=S|56=T|34=2|112=A|52=20261207-20:00:00|", 14,
         52, 0},
        {"MsgType not third", kFix42, "49=S|35=1|56=T|34=2|52=20261207-20:00:00|112=A|", 14, 35, 0},
        {"MsgType after the body, once", kFix42, "49=S|56=T|34=2|52=20261207-20:00:00|112=A|35=1|",
         14, 35, 0},
        {"trailer field before the body", kFix44, h("1", "93=1|112=A|"), 14, 112, 0},
        {"repetition not started by its first field", kFix44, h("W", "55=X|268=1|270=1|269=0|"), 15,
         270, 0},
        {"member before an earlier one", kFix44, h("D", parties), 15, 447, 0},
        {"fewer repetitions", kFix44, h("W", "55=X|268=2|269=0|"), 16, 268, 0},
        {"more repetitions", kFix42, h("V", quoteRequest + "1|269=0|269=1|146=1|55=X|"), 16, 267,
         0},
        // Data is read by the length its LENGTH field gives, so SOH and '=' in it are data.
        {"raw data", kFix42, h("A", "98=0|108=30|95=5|96=a|b=c|"), kClean, 0, 0},
        {"XML data in the header, 5.0 SP2", kFix50Sp2,
         "35=0|49=S|56=T|34=2|52=20261207-20:00:00|212=4|213=<|/>|", kClean, 0, 0},
        {"data sized by the LENGTH named after it", kFix44, h("1", "112=A|93=3|89=a|b|"), kClean, 0,
         0},
        {"length beyond the data", kFix44, h("A", "98=0|108=30|95=9|96=abc|"), 6, 96, 0},
    });
    // A field after the CheckSum, reported once; BodyLength and CheckSum are the first ones.
    for (const char* tail : {"57=X\x01",
                             "9=1\x01"
                             "10=000\x01"}) {
        // Each tail follows a whole message; the second is a BodyLength and CheckSum pair of its
        // own, which must not be taken for the message's.
        const std::string after = message(kFix44, h("1", "112=A|")) + tail;
        const std::vector<DictFinding> found = check(kFix44, after);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].rejectReason, 14) << describe(found);
        // rfind finds the appended tail itself, so the finding must sit where the first stray
        // field begins.
        EXPECT_EQ(found[0].offset, static_cast<std::int64_t>(after.rfind(tail)));
        for (const DictFinding& f : found) EXPECT_NE(f.check, "ValidateLengthAndChecksum");
    }
    // The body opens with a stray 9=1 that the real BodyLength counts, so the first 9= still
    // matches the body and none of the findings is a length or checksum one.
    for (const DictFinding& f : check(kFix44, message(kFix44, "9=1|" + h("1", "112=A|"))))
        EXPECT_NE(f.check, "ValidateLengthAndChecksum") << f.text;
}

// Values in an order: each of the first list refused for its format, the others clean.
TEST(DictionaryChecks, ValueFormats) {
    // t is a sending time to which each row adds fraction digits or further fields.
    const std::string t = "60=20261207-20:00:00";
    // Refused: two fraction digits, no seconds, 30 February, hour 24, a number with two points,
    // yes as 114, 01 as 59, EU as 15, month 13 in 200, and a seven-digit date in 75.
    const std::vector<std::string> refused = {t + ".12|",
                                              "60=20261207-20:00|",
                                              "60=20260230-20:00:00|",
                                              "60=20261207-24:00:00|",
                                              t + "|38=1.5.0|",
                                              t + "|114=yes|",
                                              t + "|59=01|",
                                              t + "|15=EU|",
                                              t + "|55=X|200=202613|",
                                              t + "|75=2026127|"};
    // Clean: three, six or nine fraction digits, a negative decimal, and a year and month with a
    // week suffix.
    const std::vector<std::string> clean = {t + ".123|", t + ".123456|", t + ".123456789|",
                                            t + "|44=-1.5|", t + "|55=X|200=202612w2|"};
    // Each list paired with the reasons every one of its messages must give: a single 6, or none.
    for (const auto& [list, reasons] :
         {std::pair{&refused, std::vector<int>{6}}, std::pair{&clean, std::vector<int>{}}})
        for (const std::string& fields : *list) {
            SCOPED_TRACE(fields);
            std::vector<int> found;
            for (const DictFinding& f :
                 check(kFix44, message(kFix44, h("D", "11=A|54=1|40=1|" + fields))))
                found.push_back(f.rejectReason);
            EXPECT_EQ(found, reasons);
        }
}

// Fields that are not tag=value are reported whatever the switches say.
TEST(DictionaryChecks, Syntax) {
    // A tag with a letter and one with a leading zero are both invalid tag numbers; a field with
    // no '=' carries no reject reason, hence -1.
    for (const auto& [field, reason, text] : {std::tuple{"1a=x", 0, "Invalid tag number"},
                                              std::tuple{"0112=x", 0, "Invalid tag number"},
                                              std::tuple{"junk", -1, "Field without '='"}}) {
        SCOPED_TRACE(field);
        const std::string m = message(kFix44, h("1", std::string("112=A|") + field + "|"));
        CheckSwitches sw;
        // The most permissive switches, to show that no switch hides a syntax finding.
        sw.allowUnknownMsgFields = true;
        sw.validateUserDefinedFields = false;
        const std::vector<DictFinding> found = check(kFix44, m, sw);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(std::tie(found[0].rejectReason, found[0].check, found[0].text),
                  std::make_tuple(reason, std::string("Syntax"), std::string(text)));
        // The finding points at the start of the bad field.
        EXPECT_EQ(found[0].offset, static_cast<std::int64_t>(m.find(field)));
    }
}

TEST(DictionaryChecks, LengthAndChecksum) {
    const std::string fields = h("1", "112=A|");
    // BodyLength rows: the body of h("1", "112=A|") is 51 bytes, and the 9= field starts at offset
    // 10, right after the 10 bytes of 8=FIX.4.4 and its SOH.
    const std::string good = message(kFix44, fields);
    std::string badSum = good;
    // The three digits before the last SOH become 000, or 001 when they already were 000, so the
    // CheckSum is always wrong.
    badSum.replace(badSum.size() - 4, 3,
                   badSum.compare(badSum.size() - 4, 3, "000") ? "000" : "001");
    const std::tuple<std::string, std::int32_t, std::int64_t, const char*> rows[] = {
        {message(kFix44, fields, soh(fields).size() + 1), 9, 10,
         "BodyLength is 52 but the body has 51 bytes"},
        {message(kFix44, fields, soh(fields).size() - 1), 9, 10,
         "BodyLength is 50 but the body has 51 bytes"},
        {badSum, 10, static_cast<std::int64_t>(good.rfind("10=")),
         "but the bytes before it sum to"},
        {good.substr(0, good.rfind("10=")), 10, -1, "Message cut short: it has no CheckSum field"},
    };
    CheckSwitches sw;
    // Required fields go unchecked, so the cut message gives only its length and checksum finding.
    sw.validateRequiredFields = false;
    for (const auto& [m, tag, offset, text] : rows) {
        SCOPED_TRACE(tag);
        const std::vector<DictFinding> found = check(kFix44, m, sw);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(std::tie(found[0].rejectReason, found[0].check, found[0].tag, found[0].offset),
                  std::make_tuple(-1, std::string("ValidateLengthAndChecksum"), tag, offset));
        EXPECT_NE(found[0].text.find(text), std::string::npos) << found[0].text;
        ASSERT_EQ(kxdict::setSwitch(sw, "ValidateLengthAndChecksum", "N"),
                  kxdict::SwitchSetting::Set);
        EXPECT_TRUE(check(kFix44, m, sw).empty());
        // sw is shared by the rows, so the switch goes back on before the next one.
        sw.validateLengthAndChecksum = true;
    }
}

// A checker that found a message's shape sound checks only the values of the next message
// of that shape; each case is a sound message and one with the same tags in the same order
// that only a whole check tells apart, a message of other dictionaries between them.
TEST(DictionaryChecks, ARememberedShapeHidesNoFault) {
    // order plus a party group of two repetitions; parties.substr(5) drops 453=2, so the faulty
    // case can put 453=3 before the same members.
    const std::string order = "11=X|21=1|55=IBM|54=1|60=20261207-20:00:00|38=100|40=1|";
    const std::string parties = "453=2|448=A|447=D|452=1|448=B|447=D|452=3|";
    // The faulty message is checked with default switches, by the second dictionary.
    const struct {
        const char* why;
        std::string sound, faulty;
        // Set for the switches case, so the sound message is checked with unknown fields allowed
        // and the faulty one without.
        bool soundUnknownAllowed = false;
        // The sound message is checked with soundVersion and the faulty one with version; they
        // differ only in the dictionary cases.
        Version soundVersion = kFix44, version = kFix44;
    } cases[] = {
        {"a group's count", h("D", order + parties), h("D", order + "453=3" + parties.substr(5))},
        {"the MsgType", h("D", order), h("G", order)},
        {"a value", h("D", order), h("D", order.substr(0, order.size() - 5) + "40=Z|")},
        {"the switches", h("D", order + "150=0|"), h("D", order + "150=0|"), true},
        {"the dictionary", h("D", order + "75=20261207|"), h("D", order + "75=20261207|"), false,
         kFix44, kFix42},
        {"the application dictionary", h("D", order + "1300=X|"), h("D", order + "1300=X|"), false,
         kFix50Sp2, kFix50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new checker per case, so it can keep only the sound message and the one checked in
        // between.
        kxdict::Checker checker;
        std::vector<DictFinding> first, second, fresh;
        CheckSwitches soundSwitches;
        soundSwitches.allowUnknownMsgFields = c.soundUnknownAllowed;
        const Version& v = c.soundVersion;
        // The sound message must pass with no findings before the faulty one is tried.
        checker.check(message(v, c.sound), shipped(v.transport), applicationOf(v), soundSwitches,
                      first);
        ASSERT_TRUE(first.empty()) << describe(first);
        // Another pair of dictionaries in between, whose shapes are kept apart.
        checker.check(message(kFix50Sp2, h("0", "")), shipped(kFix50Sp2.transport),
                      applicationOf(kFix50Sp2), {}, first);
        const std::string faulty = message(c.version, c.faulty);
        // The reused checker must report exactly what checkMessage reports with nothing kept;
        // fresh not being empty shows each faulty message has a fault to miss.
        checker.check(faulty, shipped(c.version.transport), applicationOf(c.version), {}, second);
        kxdict::checkMessage(faulty, shipped(c.version.transport), applicationOf(c.version), {},
                             fresh);
        EXPECT_FALSE(fresh.empty());
        EXPECT_EQ(describe(second), describe(fresh));
    }
}

// The largest tag of a dictionary, indexed or too large to index by, is looked up: its
// format checked, a DATA field read by its length.
TEST(DictionaryChecks, LargestTag) {
    for (const std::string big : {"1000", "2000000"}) {
        std::string fields = "<field number='" + big + "' name='Big' type='INT'/>";
        // Besides Big, the dictionary defines only the seven fields these messages use, so big is
        // its largest tag.
        for (const char* f :
             {"8' name='BeginString' type='STRING", "9' name='BodyLength' type='LENGTH",
              "35' name='MsgType' type='STRING", "10' name='CheckSum' type='STRING",
              "112' name='TestReqID' type='STRING", "95' name='RawDataLength' type='LENGTH",
              "96' name='RawData' type='DATA"})
            fields += "<field number='" + std::string(f) + "'/>";
        const testutil::TempFile file(
            "<fix major='4' minor='4'><header><field name='BeginString' required='Y'/>"
            "<field name='BodyLength' required='Y'/><field name='MsgType' required='Y'/></header>"
            "<trailer><field name='CheckSum' required='Y'/></trailer><messages>"
            "<message name='TestRequest' msgtype='1' msgcat='admin'>"
            "<field name='TestReqID' required='Y'/><field name='Big' required='N'/>"
            "<field name='RawDataLength' required='N'/><field name='RawData' required='N'/>"
            "</message></messages><fields>" +
                fields + "</fields></fix>",
            ".xml");
        std::string error;
        const std::shared_ptr<const Dictionary> d = kxdict::loadDictionary(file.path(), error);
        ASSERT_NE(d, nullptr) << error;
        // Clean with Big valid and 96 read as the three bytes a, SOH, b; Big not an INT gives 6;
        // no TestReqID gives 1.
        const std::pair<std::string, std::vector<int>> rows[] = {
            {"35=1|112=A|" + big + "=7|95=3|96=a|b|", {}},
            {"35=1|112=A|" + big + "=x|", {6}},
            {"35=1|" + big + "=7|", {1}},
        };
        kxdict::Checker checker;
        for (const auto& [body, reasons] : rows) {
            SCOPED_TRACE(body);
            std::vector<DictFinding> found;
            // message writes FIX.4.4, matching the dictionary's major 4 and minor 4, and no
            // application dictionary is passed.
            checker.check(message(kFix44, body), *d, nullptr, {}, found);
            std::vector<int> got;
            for (const DictFinding& f : found) got.push_back(f.rejectReason);
            EXPECT_EQ(got, reasons) << describe(found);
        }
    }
}

// A value a dictionary enumerates is never refused for its format.
TEST(DictionaryModel, EnumeratedValuesHaveTheirTypesFormat) {
    for (const char* file : {"FIX40.xml", "FIX41.xml", "FIX42.xml", "FIX43.xml", "FIX44.xml",
                             "FIXT11.xml", "FIX50.xml", "FIX50SP1.xml", "FIX50SP2.xml"})
        for (const auto& [tag, field] : shipped(file).fields)
            for (const auto& [value, description] : field.values)
                EXPECT_TRUE(kxdict::validFormat(field.type, value))
                    << file << " " << field.name << " (" << field.typeName << ") '" << value << "'";
}

TEST(DictionaryModel, BadDictionaries) {
    const std::string fields =
        "<fields><field number='1' name='Account' type='STRING'/>"
        "<field number='2' name='AdvId' type='STRING'/></fields>";
    const std::string open = "<fix major='4' minor='4'>\n";
    struct Row {
        const char* name;
        std::string xml;
        const char* error;  // after "PATH:"
    };
    // Each component includes the next twice: expanded, 2^40 members.
    std::string doubling =
        open + "<header><component name='C0' required='N'/></header><components>";
    // C0 to C39 each hold the next one twice and C40 holds Account, so a full expansion would
    // reach 2^40 copies; the loader must refuse it by count.
    for (int i = 0; i < 40; ++i) {
        const std::string next = "<component name='C" + std::to_string(i + 1) + "' required='N'/>";
        doubling += "<component name='C" + std::to_string(i) + "'>" + next + next + "</component>";
    }
    doubling += "<component name='C40'><field name='Account' required='N'/></component>";
    doubling += "</components>" + fields + "</fix>";
    // 100 groups nested one in another in the header, around a single field.
    std::string deep = open + "<header>";
    for (int i = 0; i < 100; ++i) deep += "<group name='AdvId' required='N'>";
    deep += "<field name='Account' required='N'/>";
    for (int i = 0; i < 100; ++i) deep += "</group>";
    deep += "</header>" + fields + "</fix>";
    // Where an expected error has line:column, the newlines placed in each XML fix the numbers.
    const Row rows[] = {
        {"not well formed", open + "<fields>\n<field number='1'>\n</fields></fix>",
         "4:8: not well formed"},
        {"unknown type",
         open + "<fields>\n  <field number='1' name='Account' type='WIDGET'/></fields></fix>",
         "3:51: field 'Account' has an unknown type 'WIDGET'"},
        {"field used, not defined",
         open +
             "<messages>\n<message name='X' msgtype='X'><field name='Nope' required='Y'/>"
             "</message></messages>\n" +
             fields + "</fix>",
         "3:64: field 'Nope' is used but not defined in <fields>"},
        {"component that does not exist",
         open + "<header>\n<component name='Missing' required='N'/></header>" + fields + "</fix>",
         "3:41: component 'Missing' does not exist"},
        {"components including each other",
         open +
             "<messages><message name='X' msgtype='X'><component name='A' required='Y'/>"
             "</message></messages><components><component name='A'>"
             "<component name='B' required='N'/></component><component name='B'>\n"
             "<field name='Account' required='N'/><component name='A' required='N'/>"
             "</component></components>" +
             fields + "</fix>",
         "component 'A' includes itself"},
        {"no version", "<fix>" + fields + "</fix>", "1:6: <fix> major '' is not a number"},
        {"tag not a number",
         open + "<fields>\n<field number='x' name='A' type='INT'/></fields></fix>",
         "3:40: <field> number 'x' is not a number"},
        {"components doubling", doubling, "components expand to too many members"},
        {"groups nested deeply", deep, "components and groups nested too deeply"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const testutil::TempFile file(row.xml, ".xml");
        std::string error;
        EXPECT_EQ(kxdict::loadDictionary(file.path(), error), nullptr);
        // rfind from 0 matches only at the start, so the error must open with the path and a
        // colon.
        EXPECT_EQ(error.rfind(file.path() + ":", 0), 0u) << error;
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

// A message cut anywhere, or with any byte changed, is never clean; none crashes the checker.
TEST(DictionaryChecks, EveryCutOrChangedByteReported) {
    // Two party repetitions, the second with a group nested in it, and 354=3 before 355, so its
    // value of SOH, '=', SOH is three bytes of data.
    const std::string whole =
        message(kFix44, h("D",
                          "11=A|453=2|448=P|447=D|452=1|448=Q|802=1|523=S|803=2|354=3|355=|=||54=1|"
                          "60=20261207-20:00:00|40=1|"));
    // The whole message must be clean, or a finding after a cut or change would prove nothing.
    ASSERT_TRUE(check(kFix44, whole).empty()) << describe(check(kFix44, whole));
    // n stops before the last byte, so cuts run from the empty message to one missing only its
    // final SOH, and that SOH is never changed.
    for (std::size_t n = 0; n + 1 < whole.size(); ++n) {
        EXPECT_FALSE(check(kFix44, std::string_view(whole).substr(0, n)).empty()) << "cut at " << n;
        for (char byte : {'\x01', '=', '0', '9', 'A', '\xff'}) {
            // A byte already equal to the new value is skipped, since the message would be
            // unchanged and clean.
            if (whole[n] == byte) continue;
            std::string changed = whole;
            changed[n] = byte;
            EXPECT_FALSE(check(kFix44, changed).empty()) << "byte " << n << " changed";
        }
    }
}

}  // namespace
