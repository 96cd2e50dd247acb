// Shared by the tests of the checks: schemas built in code, sources written to files ("|"
// standing for SOH), and the result and messages of one walk.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixprsr/walker.h"
#include "schema/fixfieldlist.h"
#include "schema/schemaindex.h"
#include "testutil.h"

// Each byte as the character of its code.
inline KXWString wide(const std::string& text) {
    std::u16string units;
    for (const char c : text) units += static_cast<unsigned char>(c);
    return KXWString(units.c_str());
}

inline std::string narrow(const KXWString& text) {
    return std::string(text.c_str(), text.c_str() + text.length());
}

// The three-digit CheckSum of the text: its bytes' sum modulo 256.
inline std::string checkSum(const std::string& text) {
    unsigned sum = 0;
    for (const char c : testutil::fix(text)) sum += static_cast<unsigned char>(c);
    return std::to_string(1000 + sum % 256).substr(1);
}

// The text followed by its CheckSum field.
inline std::string sealed(const std::string& text) {
    return text + "10=" + checkSum(text) + "|";
}

// A walk's result and the messages of its findings, in order.
using Walk = std::pair<BATCHERR, std::vector<std::string>>;
inline std::string missing(const std::string& tag) {
    return "Field " + tag + " is missing";
}
inline std::string mismatch(const std::string& tag) {
    return "Field " + tag + " failed to match specified value";
}
inline std::string unknownTag(const std::string& tag) {
    return "Failed to match tag=" + tag + " in schema file";
}
const std::string kSumLength = "The Checksum length is incorrect";
const std::string kSumValue = "The Checksum is incorrect";

// The schema of the tests, its definitions owned here: top-level fields, all optional but
// 10, the patterns FIX.4.2|FIX.4.4 on 8 and 0|A|D|F on 35; the group 453 of 448, 447 and
// 452; the group 78 of 79 (required, X|Y|Z), 80 (optional) and 81 (required); the group 100
// of the required group 77 (of 76) and of 101; the group 91 of XY.5 and .6.
class Schema {
  public:
    Schema() {
        for (const char* tag : {"9", "11", "34", "38", "40", "49", "52", "54", "55", "56", "60"})
            field(tag, Optional);
        field("10", Required);
        field("8", Optional, "FIX.4.2|FIX.4.4");
        field("35", Optional, "0|A|D|F");
        FIXField* parties = group("453", Optional);
        for (const char* tag : {"448", "447", "452"}) field(tag, Optional, "", parties);
        FIXField* g78 = group("78", Optional);
        field("79", Required, "X|Y|Z", g78);
        field("80", Optional, "", g78);
        field("81", Required, "", g78);
        FIXField* parent = group("100", Optional);
        field("76", Required, "", group("77", Required, parent));
        field("101", Optional, "", parent);
        field("90", Optional)->setIsField(0);  // a group without a list
        group("95", Optional);                 // a group of its counter alone
        FIXField* prefixed = group("91", Optional);
        for (const char* tag : {"XY.5", ".6"}) field(tag, Required, "", prefixed);
    }
    // A top-level field, or the next member of group when one is given.
    FIXField* field(const std::string& tag, int32_t requirement, const std::string& pattern = "",
                    FIXField* group = nullptr) {
        FIXField* node = group != nullptr ? group->addChild(nullptr) : roots_.append(nullptr);
        node->setTag(wide(tag));
        node->setRequirement(requirement);
        node->setValue(wide(pattern));
        if (group == nullptr) map[wide(tag)] = node;
        return node;
    }
    // A group counted by counterTag, its entry 0, required so that walking it would show;
    // the map holds nested groups too.
    FIXField* group(const std::string& counterTag, int32_t requirement,
                    FIXField* parent = nullptr) {
        FIXField* node = field(counterTag, requirement, "", parent);
        node->setTag(wide("G." + counterTag));
        node->setIsField(0);
        node->setNested(parent != nullptr);
        field(counterTag, Required, "", node);
        map[wide(counterTag)] = node;
        return node;
    }

    FIXFieldMap map;

  private:
    FIXFieldList roots_;
};

// A walker and a reader over one source file, for one walk: bytes, or UTF-16 with its
// byte-order mark; read in windows of the reader's size or, given, of bufferSize.
class Session {
  public:
    explicit Session(const std::string& source = "", bool utf16 = false, int32_t bufferSize = 0)
        : file_(utf16 ? "\xFE\xFF" + testutil::utf16(testutil::fix(source), true)
                      : testutil::fix(source)) {
        EXPECT_EQ(doc_.openfile(file_.c_str(), "rbu", utf16 ? KX_CSET_UTF16 : KX_CSET_BYTE), 0);
        doc_.isFIXFile();
        if (bufferSize > 0) doc_.setBufferSize(bufferSize);
    }

    // Findings about a field, and only those, are field errors.
    Walk parseFile(const FIXFieldMap& map) {
        const SchemaIndex schema(map);
        int64_t sum = 0;
        Walk walk{walker_.walkFile(doc_, schema, {validator_, name_}, sum), {}};
        for (int32_t i = 0; i < validator_.errorCount(); ++i) {
            const KXValError& e = validator_.errorAt(i);
            walk.second.push_back(narrow(e.message));
            const bool aboutField = walk.second.back().find("Field ") == 0;
            EXPECT_EQ(e.kind, aboutField ? KXVAL_FIELD_ERROR : KXVAL_OTHER_ERROR);
            EXPECT_EQ(narrow(e.file) + std::to_string(e.line) + std::to_string(e.column),
                      "source.fix-1-1");
        }
        return walk;
    }

  private:
    testutil::TempFile file_;
    KXFIXDoc doc_;
    KXValidator validator_;
    FIXWalker walker_;
    const KXWString name_{u"source.fix"};
};

// The walk of a whole source over the schema.
inline Walk walkFile(const std::string& source, const char* undefinedTag = "", bool utf16 = false,
                     int32_t bufferSize = 0) {
    Schema schema;
    schema.map.erase(wide(undefinedTag));
    return Session(source, utf16, bufferSize).parseFile(schema.map);
}
