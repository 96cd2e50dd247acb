// Findings named from the dictionary of their message's version: the MsgType, the field and
// an enumerated value, or nothing where the dictionary lacks them.
#include <gtest/gtest.h>

#include <string>

#include "findingnames.h"

namespace {

// One row per finding: the message's version, MsgType and field (a tag, or tag=value) go in, and
// the three names it should get come out, where an empty string means no name is expected.
struct Case {
    const char* what;
    const char* beginString;
    const char* applVerId;
    const char* msgType;
    const char* field;
    const char* msgTypeName;
    const char* fieldName;
    const char* valueMeaning;
};

// FIXT.1.1 rows pick the dictionary by ApplVerID: "9" and an empty ApplVerID give the same names,
// while "7" gives none. A tag written with a leading zero is not matched to its field.
constexpr Case kCases[] = {
    {"known field, enumerated value", "FIX.4.4", "", "D", "54=1", "NewOrderSingle", "Side", "BUY"},
    {"value outside the enumeration", "FIX.4.4", "", "D", "54=Z", "NewOrderSingle", "Side", ""},
    {"tag alone", "FIX.4.4", "", "D", "54", "NewOrderSingle", "Side", ""},
    {"tag the dictionary lacks", "FIX.4.4", "", "D", "9999=1", "NewOrderSingle", "", ""},
    {"tag with a leading zero", "FIX.4.4", "", "D", "054=1", "NewOrderSingle", "", ""},
    {"no tag", "FIX.4.4", "", "D", "abc", "NewOrderSingle", "", ""},
    {"MsgType the dictionary lacks", "FIX.4.2", "", "ZZ", "54=2", "", "Side", "SELL"},
    {"version none is bundled for", "FIX.9.9", "", "D", "54=1", "", "", ""},
    {"FIXT.1.1 by its ApplVerID", "FIXT.1.1", "9", "BQ", "1140=5", "SettlementObligationReport",
     "MaxTradeVol", ""},
    {"FIXT.1.1, 5.0 lacks both", "FIXT.1.1", "7", "BQ", "1140=5", "", "", ""},
    {"FIXT.1.1 without ApplVerID: 5.0 SP2", "FIXT.1.1", "", "BQ", "1140=5",
     "SettlementObligationReport", "MaxTradeVol", ""},
    {"FIXT.1.1 session message and header field", "FIXT.1.1", "9", "A", "49=X", "Logon",
     "SenderCompID", ""},
};

TEST(FindingNames, FromTheDictionaryOfTheVersion) {
    // Reads the bundled dictionaries from the source tree; the empty second argument means no
    // user's dictionary is given.
    Dictionaries read(std::string(KXVFIX_SOURCE_DIR) + "/dictionaries/");
    FindingNames names(read, "", "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Finding f;
        // A location must exist before its parts are set, and a nonzero message number is what
        // lets a name be looked up (see the last test).
        f.where.emplace();
        f.where->message = 1;
        f.where->beginString = c.beginString;
        f.where->applVerId = c.applVerId;
        f.where->msgType = c.msgType;
        f.where->field = c.field;
        names.name(f);
        EXPECT_EQ(f.msgTypeName, c.msgTypeName);
        EXPECT_EQ(f.fieldName, c.fieldName);
        EXPECT_EQ(f.valueMeaning, c.valueMeaning);
    }
}

TEST(FindingNames, TheUsersDictionaryForEveryVersion) {
    Dictionaries read(std::string(KXVFIX_SOURCE_DIR) + "/dictionaries/");
    // The FIX 4.2 file, given as the user's dictionary, is consulted for a FIX.4.4 message, so its
    // names win over the bundled 4.4 ones.
    FindingNames names(read, std::string(KXVFIX_SOURCE_DIR) + "/dictionaries/FIX42.xml", "");
    Finding f;
    f.where.emplace();
    f.where->message = 1;
    f.where->beginString = "FIX.4.4";
    f.where->msgType = "D";
    f.where->field = "22=1";
    names.name(f);
    EXPECT_EQ(f.fieldName, "IDSource");  // FIX 4.4 names it SecurityIDSource
    EXPECT_EQ(f.valueMeaning, "CUSIP");
}

TEST(FindingNames, NoneForAFindingWithoutAMessage) {
    Dictionaries read("/nonexistent/");
    FindingNames names(read, "", "");
    Finding f;
    f.where.emplace();
    // The message number stays unset, so even a known field and value get no name.
    f.where->field = "54=1";
    names.name(f);
    EXPECT_EQ(f.fieldName, "");
}

}  // namespace
