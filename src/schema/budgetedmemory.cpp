#include "schema/budgetedmemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <new>

namespace {

// Each block starts with its size, so that deallocate can give it back; the header keeps
// the block aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);

}  // namespace

xercesc::MemoryManager* BudgetedMemory::getExceptionMemoryManager() {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* BudgetedMemory::allocate(XMLSize_t size) {
    if (size > static_cast<XMLSize_t>(SchemaBudget::kCeiling) ||
        !budget_.charge(static_cast<int64_t>(size + kHeader)))
        throw xercesc::OutOfMemoryException();
    const size_t total = size + kHeader;
    void* block = ::operator new(total, std::nothrow);
    if (block == nullptr) {
        budget_.release(static_cast<int64_t>(total));
        throw xercesc::OutOfMemoryException();
    }
    *static_cast<size_t*>(block) = total;
    return static_cast<char*>(block) + kHeader;
}

void BudgetedMemory::deallocate(void* p) {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - kHeader;
    budget_.release(static_cast<int64_t>(*static_cast<size_t*>(block)));
    ::operator delete(block);
}
