// Merges the member lists of each repeating group into the single list the validator walks.
//
// The validator walks a repetition as one forward pass over the members, passing absent
// optional members in silence, and a nested group's last repetition goes on taking every
// field that matches one of its remaining members. So the merged list holds every place's
// list as a subsequence (a member may stand more than once), and a member is required only
// where every repetition of every place has that field at that place.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "fold.h"

namespace kxdict {

// A shortest list holding a and b as subsequences; where choices tie, a's member comes first.
std::vector<std::int32_t> supersequence(const std::vector<std::int32_t>& a,
                                        const std::vector<std::int32_t>& b);

// Counter tag -> merged (tag, required), from counter tag -> the member lists of its places.
// Required: a tag that stands once in its merged list, is required at every place, and is no
// member of any group nested in the list (at any depth), whose last repetition could take it.
std::map<std::int32_t, MemberTags> mergeGroups(
    const std::map<std::int32_t, std::vector<MemberTags>>& occurrences);

}  // namespace kxdict
