/*
 * Combines the different member lists a repeating group has across its places into one list per
 * counter tag. mergeGroups drops identical places and folds the rest together with supersequence.
 * It then decides each merged member's requirement, using reachable to find the tags that a group
 * nested in the list could absorb.
 */
#include "groupmerge.h"

#include <algorithm>
#include <set>

namespace kxdict {
namespace {

using TagLists = std::map<std::int32_t, std::vector<std::int32_t>>;

// The member tags of the group and of every group nested in it, at any depth.
std::set<std::int32_t> reachable(const TagLists& tags, std::int32_t counter) {
    // Depth-first over counters: a member tag that is itself a key in tags is a nested group. The
    // result is the members of the starting group and of every group below it, and it holds the
    // starting counter only if some group lists it.
    std::set<std::int32_t> seen{counter};
    std::vector<std::int32_t> open{counter};
    while (!open.empty()) {
        const std::int32_t c = open.back();
        open.pop_back();
        for (std::int32_t tag : tags.at(c))
            if (tags.count(tag) && seen.insert(tag).second) open.push_back(tag);
    }
    std::set<std::int32_t> members;
    for (std::int32_t c : seen) members.insert(tags.at(c).begin(), tags.at(c).end());
    return members;
}

}  // namespace

std::vector<std::int32_t> supersequence(const std::vector<std::int32_t>& a,
                                        const std::vector<std::int32_t>& b) {
    // common[i][j]: the length of the longest common subsequence of a[i:] and b[j:].
    const std::size_t width = b.size() + 1;
    // The table has (|a|+1)·(|b|+1) cells, so memory grows with the product of the lengths. The
    // last row and column stay 0, standing for empty suffixes.
    std::vector<std::uint32_t> common((a.size() + 1) * width, 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
        return common[i * width + j];
    };
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<std::int32_t> merged;
    std::size_t i = 0, j = 0;
    // Walks the table forward: equal heads are shared, otherwise the member comes from the side
    // that keeps the longer common subsequence. E.g. a = 1 2 3 and b = 1 3 4: 1 is shared, then 2
    // comes from a because at(2,1) = 1 > at(1,2) = 0, 3 is shared, and the rest of b adds 4,
    // giving 1 2 3 4.
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            merged.push_back(a[i]);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            merged.push_back(a[i++]);
        } else {
            merged.push_back(b[j++]);
        }
    }
    merged.insert(merged.end(), a.begin() + static_cast<std::ptrdiff_t>(i), a.end());
    merged.insert(merged.end(), b.begin() + static_cast<std::ptrdiff_t>(j), b.end());
    return merged;
}

std::map<std::int32_t, MemberTags> mergeGroups(
    const std::map<std::int32_t, std::vector<MemberTags>>& occurrences) {
    std::map<std::int32_t, std::vector<MemberTags>> distinct;
    TagLists tags;
    for (const auto& [counter, lists] : occurrences) {
        auto& kept = distinct[counter];
        auto& merged = tags[counter];
        for (const MemberTags& list : lists) {
            // A place equal in both tags and flags is kept once. A place that differs only in its
            // flags is kept for the requirement check but adds no tags to merged.
            if (std::find(kept.begin(), kept.end(), list) != kept.end()) continue;
            kept.push_back(list);
            std::vector<std::int32_t> listTags;
            for (const auto& member : list) listTags.push_back(member.first);
            merged = supersequence(merged, listTags);
        }
    }
    std::map<std::int32_t, MemberTags> result;
    for (const auto& entry : distinct) {
        const std::int32_t counter = entry.first;
        const auto& lists = entry.second;  // named, not bound: lambdas below capture it
        const std::vector<std::int32_t>& merged = tags[counter];
        // standing counts how often each tag appears in merged; taken collects the members of
        // every group nested under this one.
        std::map<std::int32_t, int> standing;
        for (std::int32_t t : merged) ++standing[t];
        std::set<std::int32_t> taken;
        for (const auto& entry : standing)
            if (tags.count(entry.first)) {
                const std::set<std::int32_t> nested = reachable(tags, entry.first);
                taken.insert(nested.begin(), nested.end());
            }
        const auto always = [&](std::int32_t t) {
            return std::all_of(lists.begin(), lists.end(), [&](const MemberTags& list) {
                return std::find(list.begin(), list.end(), std::make_pair(t, true)) != list.end();
            });
        };
        MemberTags& out = result[counter];
        // E.g. places (10 R, 11 O) and (10 R, 12 R) merge to 10 11 12 with only 10 required: 11 is
        // optional at one place, and 12 is absent from the first.
        for (std::int32_t t : merged)
            out.emplace_back(t, standing[t] == 1 && !taken.count(t) && always(t));
    }
    return result;
}

}  // namespace kxdict
