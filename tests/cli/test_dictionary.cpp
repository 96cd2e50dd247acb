// The dictionary reader and the checks on messages written with the shipped dictionaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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

const Dictionary& shipped(const char* name) {
    static std::map<std::string, std::shared_ptr<const Dictionary>> loaded;
    auto& d = loaded[name];
    if (!d) {
        std::string error;
        d = kxdict::loadDictionary(std::string(KXVFIX_SOURCE_DIR "/tools/dictionaries/") + name,
                                   error);
        if (!d) throw std::runtime_error(error);
    }
    return *d;
}

enum class Version { Fix42, Fix44, Fix50Sp2 };

const Dictionary& transportOf(Version v) {
    return shipped(v == Version::Fix42   ? "FIX42.xml"
                   : v == Version::Fix44 ? "FIX44.xml"
                                         : "FIXT11.xml");
}
const Dictionary* applicationOf(Version v) {
    return v == Version::Fix50Sp2 ? &shipped("FIX50SP2.xml") : nullptr;
}

std::string soh(std::string s) {
    for (char& c : s)
        if (c == '|') c = '\x01';
    return s;
}

std::string checkSum(const std::string& bytes) {
    unsigned sum = 0;
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    std::string text = std::to_string(sum % 256);
    return std::string(3 - text.size(), '0') + text;
}

// 8=, 9= and 10= around fields ("35=...|...|", '|' for SOH), BodyLength and CheckSum right.
std::string frame(const std::string& beginString, const std::string& fields) {
    const std::string body = soh(fields);
    std::string m =
        "8=" + beginString + "\x01" + "9=" + std::to_string(body.size()) + "\x01" + body;
    return m + "10=" + checkSum(m) + "\x01";
}

const char* kHeader = "49=S|56=T|34=2|52=20261207-20:00:00.000|";

std::string message(Version v, const std::string& fields) {
    return frame(v == Version::Fix42   ? "FIX.4.2"
                 : v == Version::Fix44 ? "FIX.4.4"
                                       : "FIXT.1.1",
                 fields);
}

std::vector<DictFinding> check(Version v, const std::string& m, const CheckSwitches& sw = {}) {
    std::vector<DictFinding> out;
    kxdict::checkMessage(m, transportOf(v), applicationOf(v), sw, out);
    return out;
}

// The offset of the nth (from 0) field with tag in m.
std::int64_t offsetOf(const std::string& m, std::int32_t tag, int nth) {
    const std::string key = "\x01" + std::to_string(tag) + "=";
    std::size_t at = 0;
    for (int i = 0; i <= nth; ++i) {
        at = m.find(key, at + (i == 0 ? 0 : 1));
        if (at == std::string::npos) return -2;
    }
    return static_cast<std::int64_t>(at + 1);
}

std::string describe(const std::vector<DictFinding>& findings) {
    std::string s;
    for (const DictFinding& f : findings)
        s += "[" + std::to_string(f.rejectReason) + " " + f.check + " '" + f.text + "' tag " +
             std::to_string(f.tag) + " at " + std::to_string(f.offset) + "] ";
    return s.empty() ? "none" : s;
}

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
void expectCases(const std::vector<Case>& cases, const char* text) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string m = message(c.version, c.fields);
        CheckSwitches sw;
        if (c.flipped != nullptr) sw.*c.flipped = !(sw.*c.flipped);
        const std::vector<DictFinding> found = check(c.version, m, sw);
        if (c.reason == kClean) {
            EXPECT_TRUE(found.empty()) << describe(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].rejectReason, c.reason);
        EXPECT_EQ(found[0].tag, c.tag);
        EXPECT_EQ(found[0].text, text);
        EXPECT_EQ(found[0].offset,
                  c.nth == kWholeMessage ? -1 : offsetOf(m, c.atTag != 0 ? c.atTag : c.tag, c.nth));
    }
}

std::string h(const std::string& type, const std::string& body) {
    return "35=" + type + "|" + kHeader + body;
}

TEST(DictionaryChecks, InvalidTagNumber) {
    expectCases(
        {
            {"unknown tag, 4.4", Version::Fix44, h("1", "112=A|4999=x|"), 0, 4999, 0},
            {"unknown tag allowed", Version::Fix44, h("1", "112=A|4999=x|"), kClean, 0, 0,
             &CheckSwitches::allowUnknownMsgFields},
            {"user-defined tag, 4.2", Version::Fix42, h("1", "112=A|5999=x|"), 0, 5999, 0},
            {"user-defined tag not validated", Version::Fix42, h("1", "112=A|5999=x|"), kClean, 0,
             0, &CheckSwitches::validateUserDefinedFields},
            {"unknown tag, 5.0 SP2", Version::Fix50Sp2, h("0", "4999=x|"), 0, 4999, 0},
        },
        "Invalid tag number");
}

// Fields that are not tag=value are reported whatever the switches say.
TEST(DictionaryChecks, Syntax) {
    struct Row {
        const char* field;
        std::int32_t reason;
        const char* text;
    };
    for (const Row& row :
         {Row{"1a=x", 0, "Invalid tag number"}, Row{"ab=x", 0, "Invalid tag number"},
          Row{"0112=x", 0, "Invalid tag number"}, Row{"junk", -1, "Field without '='"}}) {
        SCOPED_TRACE(row.field);
        const std::string m =
            message(Version::Fix44, h("1", std::string("112=A|") + row.field + "|"));
        CheckSwitches sw;
        sw.allowUnknownMsgFields = true;
        sw.validateUserDefinedFields = false;
        const std::vector<DictFinding> found = check(Version::Fix44, m, sw);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].rejectReason, row.reason);
        EXPECT_EQ(found[0].check, "Syntax");
        EXPECT_EQ(found[0].text, row.text);
        EXPECT_EQ(found[0].offset, static_cast<std::int64_t>(m.find(row.field)));
    }
}

TEST(DictionaryChecks, RequiredTagMissing) {
    expectCases(
        {
            {"body field", Version::Fix44, h("1", ""), 1, 112, kWholeMessage},
            {"header field", Version::Fix42, "35=0|49=S|34=2|52=20261207-20:00:00|", 1, 56,
             kWholeMessage},
            {"group member, in its repetition", Version::Fix44,
             h("E", "66=L|394=1|68=1|73=1|11=A|54=1|"), 1, 67, 0, nullptr, 11},
            {"group complete", Version::Fix44, h("E", "66=L|394=1|68=1|73=1|11=A|67=1|54=1|"),
             kClean, 0, 0},
            {"a required component's required field", Version::Fix44,
             h("D", "11=A|54=1|60=20261207-20:00:00|40=1|"), kClean, 0, 0},
            {"new order, 4.2", Version::Fix42,
             h("D", "11=A|21=1|55=X|54=1|60=20261207-20:00:00|40=1|"), kClean, 0, 0},
            {"not required when switched off", Version::Fix44, h("1", ""), kClean, 0, 0,
             &CheckSwitches::validateRequiredFields},
            {"application message, 5.0 SP2", Version::Fix50Sp2,
             h("D", "1128=9|11=A|54=1|60=20261207-20:00:00|"), 1, 40, kWholeMessage},
        },
        "Required tag missing");
}

TEST(DictionaryChecks, TagNotDefinedForMessageType) {
    expectCases(
        {
            {"order field on a heartbeat", Version::Fix44, h("0", "11=A|"), 2, 11, 0},
            {"allowed", Version::Fix44, h("0", "11=A|"), kClean, 0, 0,
             &CheckSwitches::allowUnknownMsgFields},
            {"group member outside its group", Version::Fix42,
             h("V", "262=R|263=0|264=0|267=1|269=0|146=1|55=X|269=1|"), 2, 269, 1},
            {"5.0 SP2 session message", Version::Fix50Sp2, h("1", "112=A|11=A|"), 2, 11, 0},
        },
        "Tag not defined for this message type");
}

TEST(DictionaryChecks, TagWithoutValue) {
    expectCases(
        {
            {"body", Version::Fix44, h("1", "112=|"), 4, 112, 0},
            {"header", Version::Fix42, "35=1|49=S|56=T|57=|34=2|52=20261207-20:00:00|112=A|", 4, 57,
             0},
            {"in a group", Version::Fix44, h("V", "262=R|263=0|264=0|267=1|269=|146=1|55=X|"), 4,
             269, 0},
            {"switched off", Version::Fix44, h("1", "112=|"), kClean, 0, 0,
             &CheckSwitches::validateFieldsHaveValues},
        },
        "Tag specified without a value");
}

TEST(DictionaryChecks, ValueOutOfRange) {
    expectCases(
        {
            {"CHAR", Version::Fix44, h("D", "11=A|54=Z|60=20261207-20:00:00|40=1|"), 5, 54, 0},
            {"INT", Version::Fix42, h("A", "98=9|108=30|"), 5, 98, 0},
            {"one part of a multiple value", Version::Fix44,
             h("D", "11=A|18=1 ~|54=1|60=20261207-20:00:00|40=1|"), 5, 18, 0},
            {"every part allowed", Version::Fix44,
             h("D", "11=A|18=1 2|54=1|60=20261207-20:00:00|40=1|"), kClean, 0, 0},
            {"in a group, 5.0 SP2", Version::Fix50Sp2,
             h("V", "262=R|263=0|264=0|267=1|269=~|146=1|55=X|"), 5, 269, 0},
            {"BOOLEAN enumerated", Version::Fix44, h("4", "123=Y|36=5|"), kClean, 0, 0},
        },
        "Value is incorrect (out of range) for this tag");
}

TEST(DictionaryChecks, IncorrectDataFormat) {
    const std::string order = "11=A|54=1|40=1|";
    expectCases(
        {
            {"milliseconds", Version::Fix44, h("D", order + "60=20261207-20:00:00.123|"), kClean, 0,
             0},
            {"microseconds", Version::Fix44, h("D", order + "60=20261207-20:00:00.123456|"), kClean,
             0, 0},
            {"nanoseconds", Version::Fix44, h("D", order + "60=20261207-20:00:00.123456789|"),
             kClean, 0, 0},
            {"two fraction digits", Version::Fix44, h("D", order + "60=20261207-20:00:00.12|"), 6,
             60, 0},
            {"30 February", Version::Fix44, h("D", order + "60=20260230-20:00:00|"), 6, 60, 0},
            {"hour 24 in the header", Version::Fix42,
             "35=1|49=S|56=T|34=2|52=20261207-24:00:00|112=A|", 6, 52, 0},
            {"QTY", Version::Fix44, h("D", order + "60=20261207-20:00:00|38=1.5.0|"), 6, 38, 0},
            {"PRICE negative", Version::Fix44, h("D", order + "60=20261207-20:00:00|44=-1.5|"),
             kClean, 0, 0},
            {"INT", Version::Fix44, h("A", "98=0|108=3x|"), 6, 108, 0},
            {"SEQNUM negative", Version::Fix44, h("4", "36=-5|"), 6, 36, 0},
            {"BOOLEAN", Version::Fix44, h("4", "123=yes|36=5|"), 6, 123, 0},
            {"CHAR of two", Version::Fix44, h("D", order + "60=20261207-20:00:00|59=01|"), 6, 59,
             0},
            {"CURRENCY", Version::Fix44, h("D", order + "60=20261207-20:00:00|15=EU|"), 6, 15, 0},
            {"MONTHYEAR week", Version::Fix44,
             h("D", order + "60=20261207-20:00:00|55=X|200=202612w2|"), kClean, 0, 0},
            {"MONTHYEAR month 13", Version::Fix44,
             h("D", order + "60=20261207-20:00:00|55=X|200=202613|"), 6, 200, 0},
            {"LOCALMKTDATE", Version::Fix44, h("D", order + "60=20261207-20:00:00|75=2026127|"), 6,
             75, 0},
            {"in a group", Version::Fix44, h("W", "55=X|268=1|269=0|270=abc|"), 6, 270, 0},
            {"switched off", Version::Fix44, h("D", order + "60=20261207-20:00:00|38=x|"), kClean,
             0, 0, &CheckSwitches::validateDataFormats},
            {"TZTIMEONLY, 5.0 SP2", Version::Fix50Sp2,
             h("D", "1128=9|" + order + "60=20261207-20:00:00|1079=8:00Z|"), 6, 1079, 0},
        },
        "Incorrect data format for value");
}

TEST(DictionaryChecks, InvalidMsgType) {
    expectCases(
        {
            {"4.4", Version::Fix44, h("ZZ", ""), 11, 35, 0},
            {"4.2", Version::Fix42, h("AE", ""), 11, 35, 0},
            {"5.0 SP2 session type", Version::Fix50Sp2, h("0", ""), kClean, 0, 0},
            {"5.0 SP2", Version::Fix50Sp2, h("ZZ", ""), 11, 35, 0},
        },
        "Invalid MsgType");
}

TEST(DictionaryChecks, RepeatedTag) {
    expectCases(
        {
            {"body", Version::Fix44, h("1", "112=A|112=B|"), 13, 112, 1},
            {"header", Version::Fix42, "35=1|49=S|49=S|56=T|34=2|52=20261207-20:00:00|112=A|", 13,
             49, 1},
            {"in separate repetitions", Version::Fix44,
             h("V", "262=R|263=0|264=0|267=2|269=0|269=1|146=1|55=X|"), kClean, 0, 0},
            {"within one repetition", Version::Fix44, h("W", "55=X|268=1|269=0|270=1|270=2|"), 13,
             270, 1},
            {"switched off", Version::Fix44, h("1", "112=A|112=B|"), kClean, 0, 0,
             &CheckSwitches::validateRepeatedTags},
        },
        "Tag appears more than once");
}

TEST(DictionaryChecks, FieldsOutOfOrder) {
    expectCases(
        {
            {"header field in the body", Version::Fix44,
             "35=1|49=S|56=T|34=2|112=A|"
             "52=20261207-20:00:00|",
             14, 52, 0},
            {"MsgType not third", Version::Fix42, "49=S|35=1|56=T|34=2|52=20261207-20:00:00|112=A|",
             14, 35, 0},
            {"MsgType after the body, once", Version::Fix42,
             "49=S|56=T|34=2|52=20261207-20:00:00|112=A|35=1|", 14, 35, 0},
            {"switched off", Version::Fix44, "35=1|49=S|56=T|34=2|112=A|52=20261207-20:00:00|",
             kClean, 0, 0, &CheckSwitches::validateFieldsOutOfOrder},
            {"trailer field before the body", Version::Fix44, h("1", "").append("93=1|112=A|"), 14,
             112, 0},
        },
        "Tag specified out of required order");
    // A field after the CheckSum, reported once.
    const std::string after = message(Version::Fix44, h("1", "112=A|")) + "57=X\x01";
    const std::vector<DictFinding> found = check(Version::Fix44, after);
    ASSERT_EQ(found.size(), 1u) << describe(found);
    EXPECT_EQ(found[0].rejectReason, 14);
    EXPECT_EQ(found[0].offset, static_cast<std::int64_t>(after.rfind("57=")));
}

TEST(DictionaryChecks, GroupFieldsOutOfOrder) {
    expectCases(
        {
            {"repetition not started by its first field", Version::Fix44,
             h("W", "55=X|268=1|270=1|269=0|"), 15, 270, 0},
            {"member before an earlier one", Version::Fix44,
             h("D", "11=A|453=1|448=P|452=1|447=D|54=1|60=20261207-20:00:00|40=1|"), 15, 447, 0},
            {"in order", Version::Fix44,
             h("D", "11=A|453=1|448=P|447=D|452=1|54=1|60=20261207-20:00:00|40=1|"), kClean, 0, 0},
            {"nested, 5.0 SP2", Version::Fix50Sp2,
             h("D", "1128=9|11=A|453=1|448=P|802=1|523=S|803=2|54=1|60=20261207-20:00:00|40=1|"),
             kClean, 0, 0},
            {"switched off", Version::Fix44,
             h("D", "11=A|453=1|448=P|452=1|447=D|54=1|60=20261207-20:00:00|40=1|"), kClean, 0, 0,
             &CheckSwitches::validateUnorderedGroupFields},
        },
        "Repeating group fields out of order");
}

TEST(DictionaryChecks, GroupCount) {
    expectCases(
        {
            {"fewer repetitions", Version::Fix44, h("W", "55=X|268=2|269=0|"), 16, 268, 0},
            {"more repetitions", Version::Fix42,
             h("V", "262=R|263=0|264=0|267=1|269=0|269=1|146=1|55=X|"), 16, 267, 0},
            {"nested, 5.0 SP2", Version::Fix50Sp2,
             h("D", "1128=9|11=A|453=1|448=P|802=2|523=S|803=2|54=1|60=20261207-20:00:00|40=1|"),
             16, 802, 0},
            {"switched off", Version::Fix44, h("W", "55=X|268=2|269=0|"), kClean, 0, 0,
             &CheckSwitches::validateGroupCounts},
        },
        "Incorrect NumInGroup count for repeating group");
}

// A message with the BodyLength given rather than counted, its CheckSum right.
std::string withBodyLength(const std::string& fields, std::size_t bodyLength) {
    std::string m =
        "8=FIX.4.4\x01"
        "9=" +
        std::to_string(bodyLength) + "\x01" + soh(fields);
    return m + "10=" + checkSum(m) + "\x01";
}

TEST(DictionaryChecks, LengthAndChecksum) {
    const std::string fields = h("1", "112=A|");
    const std::string good = message(Version::Fix44, fields);
    std::string badSum = good;
    badSum.replace(badSum.size() - 4, 3,
                   badSum.compare(badSum.size() - 4, 3, "000") ? "000" : "001");
    const std::string cut = good.substr(0, good.rfind("10="));
    struct Row {
        const char* name;
        std::string message;
        std::int32_t tag;  // 0: clean
        std::int64_t offset;
        const char* text;
    };
    const Row rows[] = {
        {"right", good, 0, 0, ""},
        {"one too many", withBodyLength(fields, soh(fields).size() + 1), 9, 10,
         "BodyLength is 52 but the body has 51 bytes"},
        {"one too few", withBodyLength(fields, soh(fields).size() - 1), 9, 10,
         "BodyLength is 50 but the body has 51 bytes"},
        {"checksum", badSum, 10, static_cast<std::int64_t>(good.rfind("10=")),
         "but the bytes before it sum to"},
        {"cut short", cut, 10, -1, "Message cut short: it has no CheckSum field"},
    };
    CheckSwitches sw;
    sw.validateRequiredFields = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<DictFinding> found = check(Version::Fix44, row.message, sw);
        if (row.tag == 0) {
            EXPECT_TRUE(found.empty()) << describe(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].rejectReason, -1);
        EXPECT_EQ(found[0].check, "ValidateLengthAndChecksum");
        EXPECT_EQ(found[0].tag, row.tag);
        EXPECT_EQ(found[0].offset, row.offset);
        EXPECT_NE(found[0].text.find(row.text), std::string::npos) << found[0].text;
        sw.validateLengthAndChecksum = false;
        EXPECT_TRUE(check(Version::Fix44, row.message, sw).empty());
        sw.validateLengthAndChecksum = true;
    }
}

// Data is read by the length its LENGTH field gives, so SOH and '=' in it are data.
TEST(DictionaryChecks, DataReadByItsLength) {
    expectCases(
        {
            {"logon raw data, 4.2", Version::Fix42, h("A", "98=0|108=30|95=5|96=a|b=c|"), kClean, 0,
             0},
            {"logon raw data, 4.4", Version::Fix44, h("A", "98=0|108=30|95=3|96=||||"), kClean, 0,
             0},
            {"XML data in the header, 5.0 SP2", Version::Fix50Sp2,
             "35=0|49=S|56=T|34=2|52=20261207-20:00:00|212=4|213=<|/>|", kClean, 0, 0},
            {"issuer in an order, 4.4", Version::Fix44,
             h("D", "11=A|55=X|348=2|349=|||54=1|60=20261207-20:00:00|40=1|"), kClean, 0, 0},
            {"length beyond the data", Version::Fix44, h("A", "98=0|108=30|95=9|96=abc|"), 6, 96,
             0},
        },
        "Incorrect data format for value");
}

TEST(DictionaryChecks, EveryFaultReported) {
    const std::string m = message(Version::Fix44, h("D", "11=A|54=Z|60=x|40=|38=1|38=2|4999=1|"));
    std::vector<std::int32_t> reasons;
    for (const DictFinding& f : check(Version::Fix44, m)) reasons.push_back(f.rejectReason);
    EXPECT_EQ(reasons, (std::vector<std::int32_t>{5, 6, 4, 13, 0}))
        << describe(check(Version::Fix44, m));
}

TEST(DictionaryChecks, CheckerReusedAcrossMessages) {
    kxdict::Checker checker;
    const Dictionary& d = transportOf(Version::Fix44);
    const std::string faulty = message(Version::Fix44, h("W", "55=X|268=1|269=0|270=1|270=2|"));
    const std::string clean = message(Version::Fix44, h("W", "55=X|268=2|269=0|269=1|"));
    for (int round = 0; round < 3; ++round) {
        std::vector<DictFinding> out;
        checker.check(faulty, d, nullptr, {}, out);
        EXPECT_EQ(out.size(), 1u) << describe(out);
        out.clear();
        checker.check(clean, d, nullptr, {}, out);
        EXPECT_TRUE(out.empty()) << describe(out);
    }
}

TEST(DictionaryModel, Versions) {
    struct Row {
        const char* file;
        const char* beginString;
        int major, minor, servicePack;
    };
    for (const Row& row :
         {Row{"FIX40.xml", "FIX.4.0", 4, 0, 0}, Row{"FIX41.xml", "FIX.4.1", 4, 1, 0},
          Row{"FIX42.xml", "FIX.4.2", 4, 2, 0}, Row{"FIX43.xml", "FIX.4.3", 4, 3, 0},
          Row{"FIX44.xml", "FIX.4.4", 4, 4, 0}, Row{"FIXT11.xml", "FIXT.1.1", 1, 1, 0},
          Row{"FIX50.xml", "FIX.5.0", 5, 0, 0}, Row{"FIX50SP1.xml", "FIX.5.0SP1", 5, 0, 1},
          Row{"FIX50SP2.xml", "FIX.5.0SP2", 5, 0, 2}}) {
        const Dictionary& d = shipped(row.file);
        EXPECT_EQ(d.beginString, row.beginString);
        EXPECT_EQ(d.major, row.major);
        EXPECT_EQ(d.minor, row.minor);
        EXPECT_EQ(d.servicePack, row.servicePack);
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

TEST(DictionaryModel, FieldsComponentsAndGroups) {
    const Dictionary& d = shipped("FIX44.xml");
    const kxdict::FieldDef* side = d.field(54);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->name, "Side");
    EXPECT_EQ(side->typeName, "CHAR");
    EXPECT_TRUE(side->allows("1"));
    EXPECT_FALSE(side->allows("Z"));
    EXPECT_EQ(side->values.front(), (std::pair<std::string, std::string>{"1", "BUY"}));
    for (auto [data, length] :
         {std::pair{96, 95}, {213, 212}, {91, 90}, {349, 348}, {351, 350}, {89, 93}})
        EXPECT_EQ(d.field(data)->lengthTag, length) << data;

    const kxdict::MessageDef* order = d.message("D");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->name, "NewOrderSingle");
    EXPECT_EQ(order->category, "app");
    const kxdict::MemberList& body = order->body;
    EXPECT_EQ(body.members().front().tag, 11);
    EXPECT_TRUE(body.members()[static_cast<std::size_t>(body.find(11))].required);
    // Instrument is required, its Symbol is not.
    ASSERT_GE(body.find(55), 0);
    EXPECT_FALSE(body.members()[static_cast<std::size_t>(body.find(55))].required);

    // NoOrders of NewOrderList: ClOrdID starts it, ListSeqNo required, Parties nested.
    const kxdict::MemberList& list = d.message("E")->body;
    const kxdict::Member& orders = list.members()[static_cast<std::size_t>(list.find(73))];
    ASSERT_GE(orders.group, 0);
    EXPECT_TRUE(orders.required);
    const kxdict::GroupDef& group = d.groups[static_cast<std::size_t>(orders.group)];
    EXPECT_EQ(group.counterTag, 73);
    EXPECT_EQ(group.members.members().front().tag, 11);
    EXPECT_TRUE(group.members.members()[static_cast<std::size_t>(group.members.find(67))].required);
    const kxdict::Member& parties =
        group.members.members()[static_cast<std::size_t>(group.members.find(453))];
    ASSERT_GE(parties.group, 0);
    EXPECT_EQ(d.groups[static_cast<std::size_t>(parties.group)].members.members().front().tag, 448);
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
        {"component including itself",
         open +
             "<components><component name='A'>\n<component name='A' required='N'/>"
             "</component></components>" +
             fields + "</fix>",
         "3:35: component 'A' includes itself"},
        {"components including each other",
         open +
             "<messages><message name='X' msgtype='X'><component name='A' required='Y'/>"
             "</message></messages><components><component name='A'>"
             "<component name='B' required='N'/></component><component name='B'>\n"
             "<field name='Account' required='N'/><component name='A' required='N'/>"
             "</component></components>" +
             fields + "</fix>",
         "component 'A' includes itself"},
        {"not a dictionary", "<dictionary/>", "1:14: the root element is <dictionary>, not <fix>"},
        {"no version", "<fix>" + fields + "</fix>", "1:6: <fix> major '' is not a number"},
        {"tag not a number",
         open + "<fields>\n<field number='x' name='A' type='INT'/></fields></fix>",
         "3:40: <field> number 'x' is not a number"},
    };
    // Each component includes the next twice: expanded, 2^40 members.
    std::string doubling =
        open + "<header><component name='C0' required='N'/></header><components>";
    for (int i = 0; i < 40; ++i) {
        const std::string next = "<component name='C" + std::to_string(i + 1) + "' required='N'/>";
        doubling += "<component name='C" + std::to_string(i) + "'>" + next + next + "</component>";
    }
    doubling += "<component name='C40'><field name='Account' required='N'/></component>";
    doubling += "</components>" + fields + "</fix>";
    std::string deep = open + "<header>";
    for (int i = 0; i < 100; ++i) deep += "<group name='AdvId' required='N'>";
    deep += "<field name='Account' required='N'/>";
    for (int i = 0; i < 100; ++i) deep += "</group>";
    deep += "</header>" + fields + "</fix>";
    const Row hostile[] = {
        {"components doubling", doubling, "components expand to too many members"},
        {"groups nested deeply", deep, "components and groups nested too deeply"},
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
    all.insert(all.end(), std::begin(hostile), std::end(hostile));
    for (const Row& row : all) {
        SCOPED_TRACE(row.name);
        const testutil::TempFile file(row.xml, ".xml");
        std::string error;
        EXPECT_EQ(kxdict::loadDictionary(file.path(), error), nullptr);
        EXPECT_EQ(error.rfind(file.path() + ":", 0), 0u) << error;
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(kxdict::loadDictionary(testutil::temporaryDirectory() + "no-such.xml", error),
              nullptr);
    EXPECT_NE(error.find("no-such.xml: cannot be opened"), std::string::npos) << error;
}

// A message cut anywhere, or with any byte changed, is never clean; none crashes the checker.
TEST(DictionaryChecks, EveryCutOrChangedByteReported) {
    const std::string whole = message(
        Version::Fix44, h("D",
                          "11=A|453=2|448=P|447=D|452=1|448=Q|802=1|523=S|803=2|354=3|355=|=||54=1|"
                          "60=20261207-20:00:00|40=1|"));
    ASSERT_TRUE(check(Version::Fix44, whole).empty()) << describe(check(Version::Fix44, whole));
    const Dictionary& d = transportOf(Version::Fix44);
    kxdict::Checker checker;
    std::vector<DictFinding> out;
    for (std::size_t n = 0; n + 1 < whole.size(); ++n) {
        out.clear();
        checker.check(std::string_view(whole).substr(0, n), d, nullptr, {}, out);
        EXPECT_FALSE(out.empty()) << "cut at " << n;
        for (char byte : {'\x01', '=', '0', '9', 'A', '\xff'}) {
            if (whole[n] == byte) continue;
            std::string changed = whole;
            changed[n] = byte;
            out.clear();
            checker.check(changed, d, nullptr, {}, out);
            EXPECT_FALSE(out.empty()) << "byte " << n << " changed";
        }
    }
}

// A value of f's type, its first enumerated value when it has some.
std::string sampleValue(const kxdict::FieldDef& f) {
    using kxdict::FieldType;
    if (f.enumerated()) return f.values.front().first;
    switch (f.type) {
        case FieldType::Char:
        case FieldType::MultipleCharValue:
            return "A";
        case FieldType::Boolean:
            return "Y";
        case FieldType::Int:
        case FieldType::NonNegativeInt:
        case FieldType::TagNum:
        case FieldType::DayOfMonth:
            return "1";
        case FieldType::Float:
            return "1.5";
        case FieldType::Currency:
            return "USD";
        case FieldType::Country:
            return "US";
        case FieldType::Exchange:
            return "XNYS";
        case FieldType::Language:
            return "en";
        case FieldType::UtcTimestamp:
            return "20261207-20:00:00.000";
        case FieldType::TimeOnly:
            return "20:00:00";
        case FieldType::Date:
            return "20261207";
        case FieldType::MonthYear:
            return "202612";
        case FieldType::TzTimestamp:
            return "20261207-20:00:00Z";
        case FieldType::TzTimeOnly:
            return "20:00Z";
        default:
            return "X";
    }
}

// True when a Data field written for list (every member, or the required ones) takes its
// length from lengthTag.
bool givesDataLength(const Dictionary& d, const kxdict::MemberList& list, std::int32_t lengthTag,
                     bool all) {
    for (const kxdict::Member& m : list.members())
        if ((all || m.required) && d.field(m.tag)->lengthTag == lengthTag) return true;
    return false;
}

// The required members of list ("tag=value|"), or all of them, and a group's first member,
// with one repetition of each group written; Data fields come with their length.
void writeMembers(const Dictionary& d, const kxdict::MemberList& list, bool repetition,
                  std::string& out, bool all = false) {
    const std::vector<kxdict::Member>& members = list.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const kxdict::Member& m = members[i];
        if (!all && !m.required && !(repetition && i == 0)) continue;
        if (m.tag == 8 || m.tag == 9 || m.tag == 35 || m.tag == 10) continue;
        const kxdict::FieldDef& f = *d.field(m.tag);
        const std::string tag = std::to_string(m.tag) + "=";
        if (m.group >= 0) {
            out += tag + "1|";
            writeMembers(d, d.groups[static_cast<std::size_t>(m.group)].members, true, out, all);
        } else if (f.type == kxdict::FieldType::Data) {
            if (f.lengthTag != 0) out += std::to_string(f.lengthTag) + "=2|";
            out += tag + "ab|";
        } else if (!givesDataLength(d, list, m.tag, all)) {
            out += tag + sampleValue(f) + "|";
        }
    }
}

// Every message type of 4.2, 4.4 and 5.0 SP2 written with what it requires, or with every
// member it defines, is clean.
void expectEveryMessageTypeClean(bool all) {
    for (Version v : {Version::Fix42, Version::Fix44, Version::Fix50Sp2}) {
        const Dictionary& transport = transportOf(v);
        const Dictionary* application = applicationOf(v);
        std::vector<std::pair<const Dictionary*, const kxdict::MessageDef*>> types;
        for (const kxdict::MessageDef& m : transport.messages) types.emplace_back(&transport, &m);
        if (application != nullptr)
            for (const kxdict::MessageDef& m : application->messages)
                if (transport.message(m.msgType) == nullptr) types.emplace_back(application, &m);
        EXPECT_GT(types.size(), 40u);
        for (const auto& [d, type] : types) {
            SCOPED_TRACE(transport.beginString + " " + type->name);
            std::string fields = "35=" + type->msgType + "|";
            writeMembers(transport, transport.header, false, fields);
            writeMembers(*d, type->body, false, fields, all);
            writeMembers(transport, transport.trailer, false, fields);
            const std::string m = message(v, fields);
            const std::vector<DictFinding> found = check(v, m);
            EXPECT_TRUE(found.empty()) << describe(found) << "\n" << fields;
        }
    }
}

TEST(DictionaryProperty, EveryMessageTypeWithItsRequiredMembersIsClean) {
    expectEveryMessageTypeClean(false);
}

TEST(DictionaryProperty, EveryMessageTypeWithEveryMemberIsClean) {
    expectEveryMessageTypeClean(true);
}

}  // namespace
