// The XML parser's memory for one schema load, charged to the load's budget: an allocation
// the budget refuses, or the system cannot serve, throws the parser's OutOfMemoryException,
// which the parser lets through unchanged. The budget tells the two apart afterwards.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include "schema/schemabudget.h"

class BudgetedMemory : public xercesc::MemoryManager {
  public:
    explicit BudgetedMemory(SchemaBudget& budget) : budget_(budget) {}

    // Exceptions are made from the process's manager: they must not fail for want of budget.
    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

  private:
    SchemaBudget& budget_;
};
