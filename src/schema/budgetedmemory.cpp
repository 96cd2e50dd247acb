/*
 * Serves the parser's blocks behind a header that links them into a list, charging each block's
 * size, header included, to the budget before asking the system, and releasing it when the block
 * is freed.
 */
#include "schema/budgetedmemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <new>

BudgetedMemory::~BudgetedMemory() {
    while (blocks_ != nullptr) {
        Header* block = blocks_;
        blocks_ = block->previous;
        ::operator delete(block);
    }
}

xercesc::MemoryManager* BudgetedMemory::getExceptionMemoryManager() {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* BudgetedMemory::allocate(XMLSize_t size) {
    if (size > static_cast<XMLSize_t>(SchemaBudget::kCeiling) ||
        !budget_.charge(static_cast<int64_t>(size + kHeader)))
        throw xercesc::OutOfMemoryException();
    void* memory = nullptr;
    try {
        memory = ::operator new(size + kHeader);
    } catch (const std::bad_alloc&) {
        // The charge is given back, so a block the system refuses leaves the budget as it was.
        budget_.release(static_cast<int64_t>(size + kHeader));
        throw;
    }
    auto* block = static_cast<Header*>(memory);
    *block = Header{blocks_, nullptr, size + kHeader};
    // Blocks form a doubly linked list with blocks_ as the newest; the destructor follows previous
    // links to free what the parser never returned.
    if (blocks_ != nullptr) blocks_->next = block;
    blocks_ = block;
    return static_cast<char*>(memory) + kHeader;
}

void BudgetedMemory::deallocate(void* p) {
    if (p == nullptr) return;
    auto* block = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
    if (block->next != nullptr) block->next->previous = block->previous;
    if (block->previous != nullptr) block->previous->next = block->next;
    if (blocks_ == block) blocks_ = block->previous;
    budget_.release(static_cast<int64_t>(block->size));
    ::operator delete(block);
}
