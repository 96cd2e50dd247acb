#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <fstream>
#include <string>

#include "kxutil/kxglob.h"
#include "schema/schemacache.h"
#include "testutil.h"

namespace {

struct XercesEnv : ::testing::Environment {
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
};
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new XercesEnv);

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What 35 admits in the loaded schema, or "none" when it did not load.
std::string value35(SchemaCache& cache, const std::string& path, int& logLines) {
    KXGlob::SetLogSink([](int32_t, BATCHERR, const char*, void* n) { ++*static_cast<int*>(n); },
                       &logLines);
    KXWString wide;
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    const SchemaIndex* schema = cache.load(wide);
    KXGlob::SetLogSink(nullptr, nullptr);
    if (schema == nullptr) return "none";
    const KXWString& v = schema->find(std::u16string_view(u"35"), tagWord(std::u16string_view(u"35"))).definition->getValue();
    return std::string(v.c_str(), v.c_str() + v.length());
}

// Every change is made at once, in the file system's same tick and at the same size, so
// that only the content can tell; the DTD's own changes count as the schema's.
TEST(SchemaCache, KeepsAModelOnlyWhileEveryFileItWasMadeOfIsUnchanged) {
    const testutil::TempFile schema("", ".xml");
    const std::string dtd = schema.path() + ".dtd";
    const std::string dtdName = dtd.substr(dtd.find_last_of("/\\") + 1);
    const auto schemaText = [&](char type) {
        // The attribute declared twice draws a warning, which every call writes again.
        return "<!DOCTYPE S [<!ENTITY % d SYSTEM '" + dtdName +
               "'> %d;]><S><Transaction><Field><Tag>35</Tag><Value>" + type +
               "|&more;</Value></Field></Transaction></S>";
    };
    const std::string warn = "<!ATTLIST S a CDATA #IMPLIED><!ATTLIST S a CDATA #IMPLIED>";
    const struct {
        const char* change;
        std::string file, text, expected;
        uint32_t parses;
    } steps[] = {
        {"first load", dtd, warn + "<!ENTITY more 'G'>", "D|G", 1},
        {"unchanged", "", "", "D|G", 1},
        {"schema rewritten", schema.path(), schemaText('F'), "F|G", 2},
        {"unchanged again", "", "", "F|G", 2},
        {"DTD rewritten", dtd, warn + "<!ENTITY more 'H'>", "F|H", 3},
        {"schema removed", schema.path(), "", "none", 4},
    };
    write(schema.path(), schemaText('D'));
    SchemaCache cache;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.text.empty() && !step.file.empty()) {
            std::remove(step.file.c_str());
        } else if (!step.file.empty()) {
            write(step.file, step.text);
        }
        int logLines = 0;
        EXPECT_EQ(value35(cache, schema.path(), logLines), step.expected);
        EXPECT_EQ(cache.parses(), step.parses);
        EXPECT_EQ(logLines, step.expected == "none" ? 0 : 1);  // the warning, each time
    }
    std::remove(dtd.c_str());
}

TEST(SchemaCache, AFileThatLooksTheSameIsReadAgainWhileItsTimesAreRecent) {
    constexpr int64_t kSecond = 1000000000;
    const KXFileStat then{1, 2, 300, 10 * kSecond, 10 * kSecond};
    const auto with = [&then](int64_t size, int64_t modified, int64_t changed) {
        KXFileStat s = then;
        s.size = size;
        s.modified = modified;
        s.changed = changed;
        return s;
    };
    // The stat now, when the content was known, the verdict.
    const struct {
        KXFileStat now;
        int64_t knownSince;
        StatVerdict verdict;
    } cases[] = {
        {then, 20 * kSecond, StatVerdict::Unchanged},
        {then, 10 * kSecond, StatVerdict::Unsure},      // written in the second it was read
        {then, 12 * kSecond, StatVerdict::Unsure},      // within the coarsest precision
        {then, 5 * kSecond, StatVerdict::Unsure},       // a clock behind the file's
        {with(301, 10 * kSecond, 10 * kSecond), 20 * kSecond, StatVerdict::Changed},
        {with(300, 11 * kSecond, 10 * kSecond), 20 * kSecond, StatVerdict::Changed},
        {with(300, 10 * kSecond, 11 * kSecond), 20 * kSecond, StatVerdict::Changed},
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
