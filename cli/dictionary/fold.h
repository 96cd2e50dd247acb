// The messages of a FIX version's dictionaries folded into what one field map needs: the
// top-level fields and every place each repeating group stands.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dictionary.h"

namespace kxdict {

// A group's members at one place: (tag, required), each tag once (its first place).
using MemberTags = std::vector<std::pair<std::int32_t, bool>>;

struct Fold {
    std::vector<std::int32_t> headerTags;  // the header's fields (no groups), dictionary order
    std::set<std::int32_t> required;       // top-level fields the header or trailer requires
    // Fields outside every group in the header, the trailer, a message or a component;
    // no group counter among them.
    std::set<std::int32_t> topFields;
    // Counter tag -> the members of each place the group stands, in the order read; the first
    // member, which starts every repetition, counts as required.
    std::map<std::int32_t, std::vector<MemberTags>> occurrences;
};

// Folds the dictionaries, the session layer's first: their headers, then their trailers,
// their messages and their components (each also on its own, used or not).
Fold foldDictionaries(const std::vector<const Dictionary*>& dictionaries);

}  // namespace kxdict
