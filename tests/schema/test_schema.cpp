// The schema reader (the model it builds, its diagnostics, what it refuses) and the cache
// that keeps a model while the files it was made of are unchanged.
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "kxutil/kxbytesource.h"
#include "kxutil/kxglob.h"
#include "memorysource.h"
#include "schema/fixfieldlist.h"
#include "schema/loadschema.h"
#include "schema/schemacache.h"
#include "schema/schemaindex.h"
#include "testutil.h"

namespace {

using testutil::repeated;

struct XercesEnv : ::testing::Environment {
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new XercesEnv);

void collect(int32_t, BATCHERR, const char* line, void* log) {
    static_cast<std::vector<std::string>*>(log)->emplace_back(line);
}

std::string ascii(const KXWString& s) {
    return std::string(s.c_str(), s.c_str() + s.length());
}

// A schema file loaded into a fresh handler, with the log lines the load wrote.
struct Loaded {
    explicit Loaded(const std::string& path) {
        KXGlob::SetLogSink(collect, &log);
        ok = loadSchema(spec, path.c_str());
        KXGlob::SetLogSink(nullptr, nullptr);
    }
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (const auto& entry : spec.getFieldMap()) out.push_back(ascii(entry.first));
        return out;
    }
    FIXField* at(const char16_t* key) { return spec.getFieldMap().at(KXWString(key)); }
    FIXKXSchemaSpec spec;
    std::vector<std::string> log;
    bool ok = false;
};

struct LoadedText : testutil::TempFile, Loaded {
    explicit LoadedText(const std::string& xml) : TempFile(xml, ".xml"), Loaded(path()) {}
};

std::string fields(const std::string& body) {
    return "<Spec><Title>t</Title><Transaction>" + body + "</Transaction></Spec>";
}

// "qualified tag kind requirement ordinal owner", each node before its children.
void rows(const FIXField& node, const std::string& owner, std::vector<std::string>& out) {
    const std::string qualified = ascii(node.getQualifiedTag());
    out.push_back(qualified + ' ' + ascii(node.getTag()) + ' ' + "GF"[node.getIsField()] + ' ' +
                  "ROC"[node.getRequirement()] + ' ' + std::to_string(node.getOrdinal()) + ' ' +
                  owner);
    const FIXFieldList* children = node.getChildren();
    for (int32_t i = 0; children != nullptr && i < children->getCount(); ++i)
        rows(*children->getAt(i), qualified, out);
}

TEST(SchemaReader, BuildsTheModelOfAWorkedSchema) {
    const std::string longValue(100000, 'x');  // longer than the parser's buffers
    LoadedText s(fields(
        "<Field><Tag>8</Tag><Requirement>R</Requirement><Name> Begin String </Name><Value> A&amp;B"
        "|&#67;&#x1F600;|<![CDATA[<D>]]> </Value></Field>"
        "<Field><Tag>9</Tag><Requirement>C</Requirement></Field>"
        "<Group><Field><Tag>100</Tag><Requirement>R</Requirement></Field><Sequence>"
        "<Field><Tag>78</Tag><Requirement>maybe</Requirement></Field>"
        "<Group><Field><Tag>200</Tag><Requirement>C</Requirement></Field>"
        "<Sequence><Field><Tag>79</Tag><Requirement>O</Requirement></Field></Sequence></Group>"
        "</Sequence></Group><Field><Tag>10</Tag><Value>" +
        longValue + "</Value></Field>"));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"10", "100", "200", "8", "9"}));
    std::vector<std::string> table;
    for (const char16_t* root : {u"8", u"9", u"100", u"10"}) rows(*s.at(root), "-", table);
    EXPECT_EQ(table,
              (std::vector<std::string>{"8 8 F R 0 -", "9 9 F C 1 -", "G.100 G.100 G R 2 -",
                                        "[G.100]100 100 F R 3 G.100", "[G.100]78 78 F O 4 G.100",
                                        "[G.100]G.200 G.200 G C 5 G.100",
                                        "[G.100!G.200]200 200 F C 6 [G.100]G.200",
                                        "[G.100!G.200]79 79 F O 7 [G.100]G.200", "10 10 F O 8 -"}));
    // A nested group is also found under its counter, as the same node.
    EXPECT_EQ(s.at(u"200"), s.at(u"100")->getChildren()->getAt(2));
    // Text arrives whole, references resolved, nothing trimmed.
    EXPECT_EQ(std::u16string(s.at(u"8")->getValue().c_str()), u" A&B|C\U0001F600|<D> ");
    EXPECT_EQ(ascii(s.at(u"10")->getValue()), longValue);
}

// Each diagnostic is logged once; Groups nested deeper than 100 are refused as the parser's
// fatal errors are, what was built up to there kept (and freed).
TEST(SchemaReader, LogsEachDiagnosticOnceAndRefusesDeepNesting) {
    std::string deep;
    for (int i = 1; i <= 101; ++i)
        deep += "<Group><Field><Tag>" + std::to_string(i) + "</Tag></Field><Sequence>";
    for (int i = 1; i <= 101; ++i) deep += "</Sequence></Group>";
    // The schema, whether it loads, the keys it keeps, how its one log line starts, the
    // message after the file's name.
    const std::tuple<std::string, bool, size_t, std::string, std::string> cases[] = {
        {"<S>\n<Transaction><Field></Transaction></S>", false, 0,
         "Browser: Fatal: At line 2, column 23 of file ", ""},
        {"<!DOCTYPE S [<!ATTLIST S a CDATA #IMPLIED><!ATTLIST S a CDATA #IMPLIED>]><S/>", true, 0,
         "Browser: Warning: At line 1, column ", ""},
        {fields(deep), false, 100, "Browser: Fatal: At line 1, column ",
         "Groups nested deeper than 100 are refused"},
    };
    for (const auto& [doc, ok, keys, start, message] : cases) {
        SCOPED_TRACE(start);
        LoadedText s(doc);
        EXPECT_EQ(s.ok, ok);
        EXPECT_EQ(s.spec.getFieldMap().size(), keys);
        ASSERT_EQ(s.log.size(), 1u);
        const std::string& line = s.log[0];
        EXPECT_TRUE(line.rfind(start, 0) == 0 &&
                    line.find(" of file " + s.path() + ": " + message) != line.npos)
            << line;
    }
    EXPECT_FALSE(Loaded("/nonexistent/schema.xml").ok);
}

// Nothing listens at the far address: a fetch would add the parser's own failure to the
// refusal.
TEST(SchemaReader, ReadsLocalEntitiesButNothingFromTheNetwork) {
#if defined(_WIN32)
    GTEST_SKIP() << "the entities are named by POSIX paths";
#endif
    const std::string url = "http://127.0.0.1:9/p";
    const testutil::TempFile defs("<!ENTITY yn 'Y|N'>", ".ent"), text("A|B", ".txt");
    LoadedText s("<!DOCTYPE Spec [<!ENTITY % defs SYSTEM '" +
                 defs.path().substr(defs.path().rfind('/') + 1) + "'> %defs; <!ENTITY ab SYSTEM " +
                 "'file://" + text.path() + "'> <!ENTITY % far SYSTEM '" + url + "'> %far;]>" +
                 fields("<Field><Tag>1</Tag><Value>&yn;|&ab;</Value></Field>"));
    EXPECT_FALSE(s.ok);
    ASSERT_EQ(s.log.size(), 1u);
    EXPECT_TRUE(s.log[0].rfind("Browser: Fatal: ", 0) == 0 &&
                s.log[0].find(": External entity not fetched, only local files are read: " + url) !=
                    std::string::npos)
        << s.log[0];
    EXPECT_EQ(std::u16string(s.at(u"1")->getValue().c_str()), u"Y|N|A|B");
}

// A model may take 128 times the size of its files (4 MiB at least), never more than
// 256 MiB: however it would grow past that, the load is refused as the parser's fatal errors
// are, without building it first.
TEST(SchemaReader, RefusesASchemaWhoseModelWouldOutgrowItsFiles) {
    const std::string x10k(10000, 'x'), x1m(1000000, 'x');
    const std::string entity10k = "<!DOCTYPE S [<!ENTITY e '" + x10k + "'>]>";
    const std::string entity100k = "<!DOCTYPE S [<!ENTITY e '" + std::string(100000, 'x') + "'>]>";
    std::string deep;  // each node's qualified tag spells the tags of every group above it
    for (int i = 1; i <= 100; ++i)
        deep += "<Group><Field><Tag>" + std::string(5000, 'a') + std::to_string(i) +
                "</Tag></Field><Sequence>";
    deep += repeated("</Sequence></Group>", 100);
    // Entities are built of others only outside the document.
    const testutil::TempFile builtOfOthers(
        "<!ENTITY % p '" + x10k + "'><!ENTITY big '" + repeated("%p;", 2000) + "'>", ".dtd");
    const std::pair<const char*, std::string> cases[] = {
        {"an entity expanded in values",
         entity10k + fields(repeated("<Field><Tag>1</Tag><Value>&e;</Value></Field>", 2000))},
        {"an entity expanded in text nothing reads",
         entity10k + fields("<Note>" + repeated("&e;", 2000) + "</Note>")},
        {"an entity expanded in attributes",
         entity10k + fields(repeated("<Field a='&e;'><Tag>1</Tag></Field>", 2000))},
        {"an entity value built of others, never used",
         "<!DOCTYPE S [<!ENTITY % d SYSTEM '" + builtOfOthers.path() + "'> %d;]>" + fields("")},
        {"groups nested with long tags", fields(deep)},
        // 20 MB from 100 kB: past 128 times its files, within 256 times.
        {"past the multiple", entity100k + fields("<Note>" + repeated("&e;", 100) + "</Note>")},
        // 3 MB allow 384 MB but for the ceiling.
        {"past the ceiling",
         "<!DOCTYPE S [<!ENTITY e '" + x1m + "'>]>" +
             fields("<Note>" + std::string(2000000, ' ') + repeated("&e;", 160) + "</Note>")},
    };
    for (const auto& [name, doc] : cases) {
        SCOPED_TRACE(name);
        LoadedText s(doc);
        EXPECT_FALSE(s.ok);
        ASSERT_EQ(s.log.size(), 1u);
        // At the place the parser had reached, in whichever file that was.
        EXPECT_TRUE(s.log[0].rfind("Browser: Fatal: At line ", 0) == 0 &&
                    s.log[0].find(": Schema refused: its model would take more than 128 times "
                                  "the size of its files (4 MiB at least) or more than 256 MiB") !=
                        std::string::npos)
            << s.log[0];
    }
    // 10 MB from 100 kB is within the limit.
    LoadedText within(entity100k + fields("<Note>" + repeated("&e;", 50) + "</Note>"));
    EXPECT_TRUE(within.ok);
    EXPECT_TRUE(within.log.empty());
}

// The bundled schemas stay well within what their size allows.
TEST(SchemaReader, LoadsTheBundledSchemasWellWithinTheirBudget) {
    for (const char* name :
         {"FIX40", "FIX41", "FIX42", "FIX43", "FIX44", "FIX50", "FIX50SP1", "FIX50SP2"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(KXVFIX_SOURCE_DIR) + "/schemas/" + name + ".xml";
        const int64_t size =
            static_cast<int64_t>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());
        Loaded s(path);
        EXPECT_TRUE(s.ok);
        EXPECT_TRUE(s.log.empty());
        EXPECT_LT(s.spec.getPeakCharge() * 3,
                  SchemaBudget::kFloor + SchemaBudget::kMultiple * size);
    }
}

// Misplaced and unfinished elements: the sanitizer build reports any leak or double free.
TEST(SchemaReader, MisplacedElementsNeitherLeakNorDoubleFree) {
    const std::tuple<const char*, bool, std::vector<std::string>> cases[] = {
        {"<Field><Tag>1</Tag><Field><Tag>2</Tag></Field></Field>", true, {"1", "2"}},
        {"<Field><Tag>1</Tag><Group><Field><Tag>2</Tag></Field></Group></Field>", true, {"1", "2"}},
        {"<Tag>1</Tag><Requirement>R</Requirement><Field><Tag>2</Tag></Field>", true, {"2"}},
        {"<Group><Sequence><Field><Tag>3</Tag></Field></Sequence></Group>", true, {}},
        {"<Field><Tag>1</Tag>", false, {}},
        {"<Group><Field><Tag>1</Tag></Field><Sequence><Group><Field><Tag>2</Tag>",
         false,
         {"1", "2"}},
    };
    for (const auto& [body, ok, keys] : cases) {
        SCOPED_TRACE(body);
        const std::string doc = fields(body);  // the unfinished ones end after their body
        LoadedText s(ok ? doc : doc.substr(0, doc.find("</Transaction>")));
        EXPECT_EQ(s.ok, ok);
        EXPECT_EQ(s.keys(), keys);
        // The only Requirement given, outside any Field, reaches no node.
        for (const auto& entry : s.spec.getFieldMap())
            EXPECT_EQ(entry.second->getRequirement(), Optional) << ascii(entry.first);
    }
}

// A group defined inside another group is never reported missing at the end of a source,
// whatever shape its parents have: the reader knows the nesting.
TEST(RequiredCheck, PassesOverEveryGroupDefinedInAnother) {
    const std::string nested =
        "<Group><Field><Tag>77</Tag><Requirement>R</Requirement></Field>"
        "<Sequence><Field><Tag>76</Tag></Field></Sequence></Group>";
    const std::string shapes[] = {
        // The parent defined again later without it.
        "<Group><Field><Tag>100</Tag></Field><Sequence>" + nested +
            "</Sequence></Group>"
            "<Group><Field><Tag>100</Tag></Field><Sequence><Field><Tag>101</Tag></Field>"
            "</Sequence></Group>",
        // A parent without a counter field, its Sequence first.
        "<Group><Sequence>" + nested + "</Sequence></Group>",
        // The nested group first in its parent, whose Tag stands directly in its header.
        "<Group><Tag>100</Tag><Sequence>" + nested + "</Sequence></Group>",
    };
    for (const std::string& shape : shapes) {
        LoadedText s(fields("<Field><Tag>8</Tag><Requirement>R</Requirement></Field>" + shape));
        ASSERT_TRUE(s.ok) << shape;
        const SchemaIndex index(s.spec.getFieldMap());
        ASSERT_EQ(index.required().size(), 1u) << shape;  // 8 alone
        EXPECT_EQ(ascii(index.required()[0].definition->getTag()), "8");
    }
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What 35 admits in the loaded schema, or "none" when it did not load.
std::string value35(SchemaCache& cache, const std::string& path, std::vector<std::string>& log) {
    KXGlob::SetLogSink(collect, &log);
    KXWString wide;
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    const SchemaIndex* schema = cache.load(wide);
    KXGlob::SetLogSink(nullptr, nullptr);
    if (schema == nullptr) return "none";
    return ascii(schema->find(std::u16string_view(u"35"), tagWord(std::u16string_view(u"35")))
                     .definition->getValue());
}

// Every change is made at once, in the file system's same tick and at the same size, so
// that only the content can tell; changes of the DTD and of the entity it declares count as
// the schema's. That relative entity is found beside the DTD, not beside the schema (where
// a file of the same name waits to be read by mistake).
TEST(SchemaCache, KeepsAModelOnlyWhileEveryFileItWasMadeOfIsUnchanged) {
    const std::string dir = testutil::temporaryName("");
    std::remove(dir.c_str());
    const std::string schema = dir + "/schema.xml", dtd = dir + "/dtd/defs.dtd",
                      members = dir + "/dtd/parts/members.ent";
    for (const std::string& d : {dir + "/dtd/parts", dir + "/parts"})
        ASSERT_TRUE(std::filesystem::create_directories(d)) << d;
    const auto schemaText = [](char type) {
        return "<!DOCTYPE S [<!ENTITY % d SYSTEM 'dtd/defs.dtd'> %d;]><S><Transaction><Field>"
               "<Tag>35</Tag><Value>" +
               std::string(1, type) + "|&more;</Value></Field></Transaction></S>";
    };
    // The attribute declared twice draws a warning, which every load writes again.
    const auto dtdText = [](const std::string& attribute) {
        return "<!ATTLIST S " + attribute + " CDATA #IMPLIED><!ATTLIST S " + attribute +
               " CDATA #IMPLIED><!ENTITY more SYSTEM 'parts/members.ent'>";
    };
    const struct {
        const char* change;
        std::string file, text, expected;
        uint32_t parses;
    } steps[] = {
        {"first load", dtd, dtdText("a"), "D|G", 1},
        {"unchanged", "", "", "D|G", 1},
        {"schema rewritten", schema, schemaText('F'), "F|G", 2},
        {"unchanged again", "", "", "F|G", 2},
        {"DTD rewritten", dtd, dtdText("b"), "F|G", 3},
        {"entity rewritten", members, "H", "F|H", 4},
        {"schema removed", schema, "", "none", 5},
    };
    write(schema, schemaText('D'));
    write(members, "G");
    write(dir + "/parts/members.ent", "X");
    SchemaCache cache;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.text.empty() && !step.file.empty()) {
            std::remove(step.file.c_str());
        } else if (!step.file.empty()) {
            write(step.file, step.text);
        }
        std::vector<std::string> log;
        EXPECT_EQ(value35(cache, schema, log), step.expected);
        EXPECT_EQ(cache.parses(), step.parses);
        EXPECT_EQ(log.size(), step.expected == "none" ? 0U : 1U);  // the warning, each time
    }
    EXPECT_EQ(std::filesystem::remove_all(dir), 7u);
}

// A fixed source is kept without asking until the publications change, and then asked
// again; a source that is not fixed is asked on every call.
TEST(SchemaCache, AFixedPublishedSchemaIsAskedAgainOnlyAfterThePublicationsChange) {
    const std::string path = "kx-memory-schema.xml";
    KXWString name;
    name.Assign(path.c_str(), KX_CSET_DEFAULT);
    const auto text = [](const std::string& value) {
        return "<S><Transaction><Field><Tag>35</Tag><Value>" + value +
               "</Value></Field></Transaction></S>";
    };
    // Presented from memory under its path, as a host presents one.
    testutil::MemorySource first(text("D"), 3, -1, true, true);
    testutil::MemorySource second(text("FF"), 3, -1, true, true);  // another size: another stat
    testutil::MemorySource changing(text("G"), 3, -1, true, false);
    // Who is published, what is rewritten in place, what 35 admits, parses so far.
    const struct {
        testutil::MemorySource* publish;
        testutil::MemorySource* rewrite;
        std::string rewritten, expected;
        uint32_t parses;
    } steps[] = {
        {&first, nullptr, "", "D", 1},
        {nullptr, nullptr, "", "D", 1},
        {nullptr, &first, text("DD"), "D", 1},  // a fixed source is not asked meanwhile
        {&second, nullptr, "", "FF", 2},        // published anew: asked, and changed
        {&changing, nullptr, "", "G", 3},
        {nullptr, &changing, text("GG"), "GG", 4},  // not fixed: asked every call
        {nullptr, nullptr, "", "GG", 4},
    };
    SchemaCache cache;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.expected);
        if (step.publish != nullptr) {
            ASSERT_TRUE(KXSources::publish(name.c_str(), step.publish));
        }
        if (step.rewrite != nullptr) step.rewrite->rewrite(step.rewritten);
        std::vector<std::string> log;
        EXPECT_EQ(value35(cache, path, log), step.expected);
        EXPECT_EQ(cache.parses(), step.parses);
    }
    KXSources::withdraw(name.c_str());
}

TEST(SchemaCache, AFileThatLooksTheSameIsReadAgainWhileItsTimesAreRecent) {
    constexpr int64_t kSecond = 1000000000;
    const KXFileStat then{1, 2, 300, 10 * kSecond, 10 * kSecond};
    // The stat now, when the content was known, the verdict.
    const struct {
        KXFileStat now;
        int64_t knownSince;
        StatVerdict verdict;
    } cases[] = {
        {then, 20 * kSecond, StatVerdict::Unchanged},
        {then, 12 * kSecond, StatVerdict::Unsure},  // within the coarsest precision
        {then, 5 * kSecond, StatVerdict::Unsure},   // a clock behind the file's
        // Size, modification and status change each tell.
        {{1, 2, 301, 10 * kSecond, 10 * kSecond}, 20 * kSecond, StatVerdict::Changed},
        {{1, 2, 300, 11 * kSecond, 10 * kSecond}, 20 * kSecond, StatVerdict::Changed},
        {{1, 2, 300, 10 * kSecond, 11 * kSecond}, 20 * kSecond, StatVerdict::Changed},
    };
    for (const auto& c : cases) EXPECT_EQ(judgeStat(then, c.now, c.knownSince), c.verdict);
    // Unsure, the file is read: its content decides, and once found alike it is known anew.
    const testutil::TempFile file("<S/>");
    FileRead read;
    read.path.Assign(file.c_str(), KX_CSET_DEFAULT);
    ASSERT_TRUE(KXStatFile(read.path.c_str(), read.stat));
    for (const std::string content : {"<S/>", "<T/>"}) {
        read.hash = hashBytes(FileRead::kEmptyHash, content.data(), content.size());
        int64_t since = read.stat.modified;
        EXPECT_EQ(stillAsRead(read, since), content == "<S/>");
        EXPECT_EQ(since > read.stat.modified, content == "<S/>");
    }
}

}  // namespace
