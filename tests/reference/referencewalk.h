// The walk of a source written plainly from its rules, character by character, to hold the
// fast walk to: same findings, same places, same result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schema/fixfield.h"

struct ReferenceFinding {
    int32_t kind;
    std::u16string message;
    int64_t at;  // characters from the start of the source where the reader stood

    bool operator==(const ReferenceFinding& other) const {
        return kind == other.kind && message == other.message && at == other.at;
    }
};

struct ReferenceWalk {
    int32_t result = 0;
    std::vector<ReferenceFinding> findings;
};

// Walks the characters of a source from its first field (what follows the byte-order mark
// and the lines before it) against the field map. start is where they begin in the source.
ReferenceWalk referenceWalk(const std::u16string& text, int64_t start, const FIXFieldMap& map);
