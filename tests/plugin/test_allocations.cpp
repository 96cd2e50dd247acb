// The plug-in's allocations, counted and failed on purpose: nothrow allocations answering
// null, and one ordinary allocation throwing. Every form is replaced, so that each release
// matches its allocation (leaks and double releases show as a count), under the sanitizers
// too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "checks/checkharness.h"
#include "fix/kxfixvalidator.h"
#include "kxvfixfindings.h"
#include "libmain/libmain.h"

namespace {

int64_t allocations = 0;  // made so far
int64_t live = 0;         // made and not yet released
int granted = -1;         // nothrow allocations still served; -1: all of them
int throwingAfter = -1;   // ordinary allocations served before one throws; -1: none throws

void* allocate(size_t size) {
    ++allocations;
    ++live;
    return std::malloc(size != 0 ? size : 1);
}

[[gnu::noinline]] void release(void* p) {
    if (p != nullptr) --live;
    std::free(p);
}

}  // namespace

void* operator new(size_t size) {
    if (throwingAfter == 0) {
        throwingAfter = -1;
        throw std::bad_alloc();
    }
    if (throwingAfter > 0) --throwingAfter;
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (granted == 0) return nullptr;
    if (granted > 0) --granted;
    return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace {

// Lists own what they hold, nodes their children: whatever is removed or cleared is
// released once, what is dropped never, however deep the nesting.
TEST(FIXModel, ListsAndGroupsReleaseWhatTheyOwnOnce) {
    const int64_t before = live;
    {
        FIXField dropped;
        FIXFieldList list;
        for (int i = 0; i < 40; ++i) list.append(nullptr);
        FIXField* next = list.getAt(11);
        list.removeAt(10);
        EXPECT_EQ(list.getAt(10), next);
        list.removeAt(39);  // outside now: nothing
        EXPECT_EQ(list.getAt(39), nullptr);
        list.append(&dropped);
        list.dropLast();  // forgets without releasing
        FIXField* group = list.append(nullptr);
        EXPECT_EQ(list.getAt(39), group);
        group->addChild(nullptr)->addChild(nullptr);
        list.clear();     // releases every entry, keeps the storage
        list.dropLast();  // empty: nothing
        EXPECT_EQ(list.getLast(), nullptr);
    }
    EXPECT_EQ(live, before);
}

TEST(AllocationFailure, AppendAddChildAndNewValidatorAnswerNullAndChangeNothing) {
    FIXFieldList list;
    auto* extra = new FIXField;
    auto* child = new FIXField;
    granted = 0;
    EXPECT_EQ(list.append(nullptr), nullptr);    // the node cannot be made
    EXPECT_EQ(extra->addChild(child), nullptr);  // nor the list of children
    EXPECT_EQ(NewValidator(), nullptr);
    granted = 1;
    EXPECT_EQ(extra->addChild(child), nullptr);  // the list, but not its storage
    granted = -1;
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(extra->getChildren(), nullptr);
    for (int i = 0; i < FIXFieldList::kGrowth; ++i) ASSERT_NE(list.append(nullptr), nullptr);
    granted = 0;
    EXPECT_EQ(list.append(extra), nullptr);  // the list cannot grow
    granted = -1;
    EXPECT_EQ(list.getCount(), FIXFieldList::kGrowth);
    // Storage is back, and so is every answer.
    EXPECT_EQ(extra->addChild(child), child);
    EXPECT_EQ(list.append(extra), extra);
}

std::vector<std::u16string> messages(const KXValidator& v) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < v.errorCount(); ++i) out.emplace_back(v.errorAt(i).message.c_str());
    return out;
}

// Wherever memory runs out in a validation, Validate answers "not performed" and names the
// lack of memory, lets go of the source and the schema model, and the next call works: with
// the schema kept from the call before, and with one read within the failing call, where
// the XML parser runs out too (never taken for a schema it cannot read). A failure the call
// could do without (letting go of the last model) leaves its findings as they were.
TEST(AllocationFailure, ValidateReportsRunningOutOfMemoryAsAResult) {
    const std::string schemaText =
        "<S><Transaction><Field><Tag>8</Tag></Field><Field><Tag>9</Tag></Field>"
        "<Field><Tag>35</Tag><Value>D</Value></Field><Field><Tag>.1</Tag></Field>"
        "<Field><Tag>10</Tag><Requirement>R</Requirement></Field>"
        "<Group><Field><Tag>78</Tag></Field><Sequence><Field><Tag>79</Tag>"
        "<Requirement>R</Requirement></Field></Sequence></Group></Transaction></S>";
    const testutil::TempFile schema(schemaText, ".xml"), sameSchema(schemaText, ".xml");
    const testutil::TempFile source(testutil::fix("8=FIX.4.4|9=5|35=F|.1=x|78=2|79=a|.1=y|"));
    KXWString schemaPath, otherPath;
    schemaPath.Assign(schema.c_str(), KX_CSET_DEFAULT);
    otherPath.Assign(sameSchema.c_str(), KX_CSET_DEFAULT);
    KXConnTarget target;
    target.name = source.c_str();
    const std::u16string outOfMemory(findingText(KXFinding::OutOfMemory).text);
    for (const KXWString* failingSchema : {&schemaPath, &otherPath}) {
        SCOPED_TRACE(failingSchema == &schemaPath ? "schema kept" : "schema read");
        KXFIXValidator validator;
        for (int served = 0;; ++served) {
            validator.clearErrors();
            validator.SchemaFile(schemaPath.c_str());
            ASSERT_EQ(validator.Validate(target), BATCH_OK);  // the schema loaded in peace, and
            ASSERT_EQ(validator.errorCount(), 3);             // 35's value, 79 and 10 reported
            const std::vector<std::u16string> inPeace = messages(validator);
            validator.clearErrors();
            validator.SchemaFile(failingSchema->c_str());
            throwingAfter = served;
            const BATCHERR result = validator.Validate(target);
            const bool ranOut = throwingAfter == -1;
            throwingAfter = -1;
            if (!ranOut) break;  // every allocation of a validation has failed once
            if (result == BATCH_OK) {
                EXPECT_EQ(messages(validator), inPeace) << served;
                continue;
            }
            EXPECT_EQ(result, BATCH_NOT_PERFORMED) << served;
            ASSERT_GT(validator.errorCount(), 0) << served;
            const KXValError& last = validator.errorAt(validator.errorCount() - 1);
            EXPECT_EQ(std::u16string(last.message.c_str()), outOfMemory) << served;
            EXPECT_EQ(std::u16string(last.file.c_str()),
                      std::u16string(source.path().begin(), source.path().end()));
        }
    }
}

// The walk is the hot loop: once every distinct tag has been met, reading more fields
// must not allocate. Both files outgrow the first read alike, so the file's buffer grows
// the same in each.
int64_t allocationsOfWalk(int messages) {
    Schema schema;
    std::string source;
    for (int i = 0; i < messages; ++i)
        source += sealed("8=FIX.4.4|9=60|35=D|11=O-1|78=1|79=Y|81=a|100=2|77=1|76=X|77=1|76=Y|");
    Session s(source);
    const int64_t before = allocations;
    EXPECT_EQ(s.parseFile(schema.map), (Walk{BATCH_OK, {}}));
    return allocations - before;
}

TEST(SteadyState, MoreMessagesCostNoMoreAllocations) {
    EXPECT_EQ(allocationsOfWalk(500), allocationsOfWalk(250));
}

}  // namespace
