// Allocation failure injected into the plug-in: nothrow allocations answering null, and
// one ordinary allocation throwing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "fix/kxfixvalidator.h"
#include "kxvfixfindings.h"
#include "libmain/libmain.h"
#include "schema/fixfield.h"
#include "schema/fixfieldlist.h"
#include "testutil.h"

namespace {

int granted = -1;        // nothrow allocations still served; -1: all of them
int throwingAfter = -1;  // ordinary allocations served before one throws; -1: none throws

void* allocate(size_t size) {
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) {
    if (throwingAfter == 0) {
        throwingAfter = -1;
        throw std::bad_alloc();
    }
    if (throwingAfter > 0) --throwingAfter;
    return allocate(size);
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (granted == 0) return nullptr;
    if (granted > 0) --granted;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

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
    EXPECT_NE(list.getLast(), extra);
    // Storage is back, and so is every answer.
    EXPECT_EQ(extra->addChild(child), child);
    EXPECT_EQ(list.append(extra), extra);
    KXValidator* v = NewValidator();
    EXPECT_NE(v, nullptr);
    DeleteValidator(v);
}

// Wherever memory runs out in a validation, Validate answers "not performed" and names the
// lack of memory, lets go of the source and the schema model, and the next call works.
// Wherever memory runs out in a validation, Validate answers "not performed" and names the
// lack of memory, lets go of the source and the schema model, and the next call works.
TEST(AllocationFailure, ValidateReportsRunningOutOfMemoryAsAResult) {
    const testutil::TempFile schema(
        "<S><Transaction><Field><Tag>8</Tag></Field><Field><Tag>9</Tag></Field>"
        "<Field><Tag>35</Tag><Value>D</Value></Field><Field><Tag>.1</Tag></Field>"
        "<Field><Tag>10</Tag><Requirement>R</Requirement></Field>"
        "<Group><Field><Tag>78</Tag></Field><Sequence><Field><Tag>79</Tag>"
        "<Requirement>R</Requirement></Field></Sequence></Group></Transaction></S>",
        ".xml");
    const testutil::TempFile source(testutil::fix("8=FIX.4.4|9=5|35=F|.1=x|78=2|79=a|.1=y|"));
    KXWString schemaPath;
    schemaPath.Assign(schema.c_str(), KX_CSET_DEFAULT);
    KXConnTarget target;
    target.name = source.c_str();
    const std::u16string outOfMemory(findingText(KXFinding::OutOfMemory).text);
    KXFIXValidator validator;
    validator.SchemaFile(schemaPath.c_str());
    for (int served = 0;; ++served) {
        validator.clearErrors();
        ASSERT_EQ(validator.Validate(target), BATCH_OK);  // the schema loaded in peace, and
        ASSERT_EQ(validator.errorCount(), 3);              // 35's value, 79 and 10 reported
        validator.clearErrors();
        throwingAfter = served;
        const BATCHERR result = validator.Validate(target);
        const bool ranOut = throwingAfter == -1;
        throwingAfter = -1;
        if (!ranOut) break;  // every allocation of a validation has failed once
        EXPECT_EQ(result, BATCH_NOT_PERFORMED) << served;
        ASSERT_GT(validator.errorCount(), 0) << served;
        const KXValError& last = validator.errorAt(validator.errorCount() - 1);
        EXPECT_EQ(std::u16string(last.message.c_str()), outOfMemory) << served;
        EXPECT_EQ(std::u16string(last.file.c_str()),
                  std::u16string(source.path().begin(), source.path().end()));
    }
}

}  // namespace
