// The plug-in's validators made and run on several threads at once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fix/kxfixvalidator.h"
#include "testutil.h"

namespace {

// The validator's result and messages for the source, over the bundled FIX 4.4 schema.
std::vector<std::u16string> reports(KXFIXValidator& v, const char* source) {
    v.SetOption(u"SchemaFile", u"" KXVFIX_SOURCE_DIR "/schemas/FIX44.xml");
    v.clearErrors();
    KXConnTarget target;
    target.name = KXString(source);
    std::vector<std::u16string> out{std::u16string(1, static_cast<char16_t>(v.Validate(target)))};
    for (int32_t i = 0; i < v.errorCount(); ++i) {
        out.push_back(v.errorAt(i).message.c_str());
        out.push_back(v.errorAt(i).file.c_str());
    }
    return out;
}

std::vector<std::u16string> reports(const char* source) {
    KXFIXValidator fresh;
    return reports(fresh, source);
}

std::string contentOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Side by side they report what they report one after another; the XML library's first
// initialisation is among the races, so the threads run first.
TEST(Threads, SideBySideAsOneAfterAnother) {
    const char* sources[] = {KXVFIX_SOURCE_DIR "/examples/faults.fix",
                             KXVFIX_SOURCE_DIR "/examples/executions.fix"};
    std::vector<std::u16string> together[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&together, &sources, t] { together[t] = reports(sources[t % 2]); });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(together[t], reports(sources[t % 2])) << "thread " << t;
    // The faulty file has findings to compare; the other is clean, so the bundled schema
    // loaded, whole.
    EXPECT_GT(together[0].size(), 1U);
    EXPECT_EQ(together[1], std::vector<std::u16string>{{static_cast<char16_t>(BATCH_OK)}});
}

// One validator given source after source, their names alike, reports on each what a
// fresh one does.
TEST(Validator, ReusedReportsEachSourceAsAFreshOne) {
    const testutil::TempFile faults(contentOf(KXVFIX_SOURCE_DIR "/examples/faults.fix"), ".fix");
    const testutil::TempFile clean(contentOf(KXVFIX_SOURCE_DIR "/examples/executions.fix"), ".fix");
    KXFIXValidator reused;
    for (const testutil::TempFile* f : {&faults, &clean, &faults})
        EXPECT_EQ(reports(reused, f->c_str()), reports(f->c_str())) << f->path();
}

}  // namespace
