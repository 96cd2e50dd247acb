// The XML parser's memory for one schema load, charged to the load's budget.
//
// Past the budget, an allocation throws the parser's OutOfMemoryException, which the parser
// lets through without clearing its state, so that the refusal can still be logged at the
// parser's position. When the system cannot serve a block, it throws std::bad_alloc, which
// the parser lets through after clearing up what it was reading.
//
// Either way the parser may lose a block it was building with, so the manager keeps every
// block it serves and frees what is left when it is destroyed, which must be after the
// parser.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

#include "schema/schemabudget.h"

class BudgetedMemory : public xercesc::MemoryManager {
  public:
    explicit BudgetedMemory(SchemaBudget& budget) : budget_(budget) {}
    BudgetedMemory(const BudgetedMemory&) = delete;
    BudgetedMemory& operator=(const BudgetedMemory&) = delete;
    ~BudgetedMemory() override;

    // Exceptions are made from the process's manager: they must not fail for want of budget.
    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

  private:
    // What precedes each block served: its neighbours among the blocks held, and its size.
    struct Header {
        Header* previous;
        Header* next;
        size_t size;
    };
    // The header, rounded up so that the block after it is aligned for any type.
    static constexpr size_t kHeader = (sizeof(Header) + alignof(std::max_align_t) - 1) /
                                      alignof(std::max_align_t) * alignof(std::max_align_t);

    SchemaBudget& budget_;
    Header* blocks_ = nullptr;  // the last block served still held
};
