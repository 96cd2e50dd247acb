// The built plug-in, loaded as a host loads it, under a real address-space limit: a schema
// whose model does not fit makes the validation fail with the memory finding (never end the
// process), and the next validation works under the same limit.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "kxapi/kxvalidator.h"
#include "kxvfixfindings.h"
#include "testutil.h"

namespace {

#if defined(KXVFIX_TEST_NO_ADDRESS_LIMIT)
TEST(AddressSpaceLimit, RunningOutOfMemoryFailsOneValidationOnly) {
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
}
#else
// The process's address space now, from the kernel's count of its pages.
rlim_t addressSpaceInUse() {
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Lifts the limit again when the test ends, however it ends.
class AddressLimit {
  public:
    explicit AddressLimit(rlim_t bytes) {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressLimit() { setrlimit(RLIMIT_AS, &saved_); }
    bool set() const { return set_; }

  private:
    rlimit saved_{};
    bool set_ = false;
};

KXWString wide(const std::string& text) {
    KXWString out;
    out.Assign(text.c_str(), KX_CSET_DEFAULT);
    return out;
}

std::u16string lastFinding(const KXValidator& v) {
    return v.errorCount() == 0 ? u"" : v.errorAt(v.errorCount() - 1).message.c_str();
}

TEST(AddressSpaceLimit, RunningOutOfMemoryFailsOneValidationOnly) {
    using NewFn = KXValidator*(KX_STDCALL*)();
    using DeleteFn = void(KX_STDCALL*)(KXValidator*);
    void* plugin = dlopen(KXVFIX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    const auto newValidator = reinterpret_cast<NewFn>(dlsym(plugin, "NewValidator"));
    const auto deleteValidator = reinterpret_cast<DeleteFn>(dlsym(plugin, "DeleteValidator"));
    ASSERT_TRUE(newValidator != nullptr && deleteValidator != nullptr);

    // About 200,000 definitions in 7 MB: a model of far more than the limit leaves.
    const std::string bigPath = testutil::temporaryName(".xml");
    {
        std::ofstream big(bigPath, std::ios::binary);
        big << "<S><Transaction>";
        for (int tag = 1; tag <= 200000; ++tag)
            big << "<Field><Tag>" << tag << "</Tag><Value>A|B</Value></Field>";
        big << "</Transaction></S>";
    }
    const testutil::TempFile small(
        "<S><Transaction><Field><Tag>8</Tag></Field><Field><Tag>9"
        "</Tag></Field><Field><Tag>35</Tag><Value>D</Value></Field>"
        "<Field><Tag>10</Tag></Field></Transaction></S>",
        ".xml");
    const testutil::TempFile source(testutil::fix("8=FIX.4.4|9=5|35=F|10=000|"));
    KXConnTarget target;
    target.name = source.c_str();
    KXValidator* v = newValidator();
    ASSERT_NE(v, nullptr);
    {
        // Everything the calls need beyond the model was made before the limit.
        ASSERT_EQ(v->SetOption(u"SchemaFile", wide(small.path()).c_str()), BATCH_OK);
        ASSERT_EQ(v->Validate(target), BATCH_OK);
        const AddressLimit limit(addressSpaceInUse() + (rlim_t{32} << 20));
        ASSERT_TRUE(limit.set());
        for (const std::string& schema : {bigPath, small.path(), bigPath, small.path()}) {
            SCOPED_TRACE(schema);
            v->clearErrors();
            ASSERT_EQ(v->SetOption(u"SchemaFile", wide(schema).c_str()), BATCH_OK);
            const BATCHERR result = v->Validate(target);
            if (schema == bigPath) {
                EXPECT_EQ(result, BATCH_NOT_PERFORMED);
                EXPECT_EQ(v->errorCount(), 1);
                EXPECT_EQ(lastFinding(*v), findingText(KXFinding::OutOfMemory).text);
            } else {
                EXPECT_EQ(result, BATCH_OK);  // the value of 35 and the CheckSum
                EXPECT_EQ(v->errorCount(), 2);
                EXPECT_EQ(lastFinding(*v), findingText(KXFinding::CheckSum).text);
            }
        }
    }
    deleteValidator(v);
    std::remove(bigPath.c_str());
}
#endif

}  // namespace
