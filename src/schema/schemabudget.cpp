/*
 * Tracks how much one load has taken against a limit that grows with the bytes of its files read;
 * the refusal text states that limit.
 */
#include "schema/schemabudget.h"

#include <algorithm>

int64_t SchemaBudget::limit() const {
    return std::min(kCeiling, kFloor + kMultiple * files_.bytes);
}

bool SchemaBudget::charge(int64_t bytes) {
    // A refused charge adds nothing, but exceeded_ stays set for the rest of the load.
    if (taken_ + bytes > limit()) {
        exceeded_ = true;
        return false;
    }
    taken_ += bytes;
    peak_ = std::max(peak_, taken_);
    return true;
}

const char16_t* SchemaBudget::refusal() {
    static_assert(kMultiple == 128 && kFloor == int64_t{4} << 20 && kCeiling == int64_t{256} << 20,
                  "the text names them");
    return u"Schema refused: its model would take more than 128 times the size of its files "
           u"(4 MiB at least) or more than 256 MiB";
}
