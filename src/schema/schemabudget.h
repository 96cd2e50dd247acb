// What loading one schema may take: memory in proportion to the size of its files,
// and never more than a ceiling, so that a small file cannot grow into a huge model (an
// entity expanded many times) and a huge file is refused before it fills memory.
//
// Charged against it: what the XML parser holds at a time (its entity values and buffers),
// the text of every entity expanded in content or in an attribute (each expansion again),
// and the model as it is built (FIXField::footprint). The limit grows as files are opened
// (an entity's file each time it is read). Reusing group lists
// through entities makes a model many times its file: the largest bundled schema, FIX 5.0
// SP2 (790 kB), charges 26 MB at most, 33 times its size, a quarter of what it may.
#pragma once

#include <cstdint>

#include "xmlisrc/readfiles.h"

class SchemaBudget {
  public:
    static constexpr int64_t kMultiple = 128;
    static constexpr int64_t kFloor = int64_t{4} << 20;  // for the parser's own start
    static constexpr int64_t kCeiling = int64_t{256} << 20;

    // The files are those the load has opened so far.
    explicit SchemaBudget(const FileReads& files) : files_(files) {}

    // The limit now: kFloor and kMultiple times the size of the files opened so far, never
    // above kCeiling.
    int64_t limit() const;
    // Adds bytes to what is taken; false (and nothing added) when the limit would be passed,
    // which stays known as exceeded().
    bool charge(int64_t bytes);
    // Gives back bytes charged for something since let go.
    void release(int64_t bytes) { taken_ -= bytes; }
    bool exceeded() const { return exceeded_; }
    // The most taken at once.
    int64_t peak() const { return peak_; }
    // The refusal the load logs.
    static const char16_t* refusal();

  private:
    const FileReads& files_;
    int64_t taken_ = 0;
    int64_t peak_ = 0;
    bool exceeded_ = false;
};
