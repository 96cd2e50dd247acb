/*
 * Splits a bar-separated pattern into bits for one-character ASCII alternatives, sorted tag words,
 * and views of the rest sorted by length then content. Those of the rest whose characters are all
 * below 256 are also copied to bytes with their own sorted views, so matchesOther binary-searches
 * a value in its own width.
 */
#include "schema/valuepattern.h"

#include <algorithm>
#include <cstring>

namespace {

// Any strict order serves the search; bytes compare faster than characters, and
// alternatives are mostly short and equal in length.
template <typename Char>
bool shorterOrLess(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return !a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Char)) < 0;
}

template <typename Text, typename Char>
bool found(const std::vector<Text>& sorted, std::basic_string_view<Char> value) {
    const auto at =
        std::lower_bound(sorted.begin(), sorted.end(), value,
                         [](std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
                             return shorterOrLess(a, b);
                         });
    // lower_bound stops at the first alternative not ordered before value, which may still differ
    // from it, hence the equality test.
    return at != sorted.end() && std::basic_string_view<Char>(*at) == value;
}

}  // namespace

void ValuePattern::assign(std::u16string_view pattern) {
    singles_[0] = singles_[1] = 0;
    words_.clear();
    others_.clear();
    byteOthers_.clear();
    byteText_.clear();
    const auto add = [this](std::u16string_view alternative) {
        if (alternative.size() == 1 && alternative[0] < 128) {
            // For example, 'A' (65) sets bit 1 of singles_[1], and '~' (126) sets bit 62 there.
            singles_[alternative[0] >> 6] |= uint64_t{1} << (alternative[0] & 63);
        } else if (const TagWord word = tagWord(alternative); word != 0) {
            words_.push_back(word);
        } else {
            others_.push_back(alternative);
        }
    };
    for (;;) {
        const size_t bar = pattern.find(u'|');
        // At bar 0 the rest, bar included, is one alternative: after "A" of "A||B" comes "|B", and
        // "A|" ends with the empty alternative.
        if (bar == std::u16string_view::npos || bar == 0) {
            add(pattern);
            break;
        }
        add(pattern.substr(0, bar));
        pattern.remove_prefix(bar + 1);
    }
    std::sort(words_.begin(), words_.end());
    std::sort(others_.begin(), others_.end(), shorterOrLess<char16_t>);
    const auto isByte = [](char16_t c) { return c < 256; };
    for (const std::u16string_view alternative : others_)
        if (std::all_of(alternative.begin(), alternative.end(), isByte))
            byteText_.insert(byteText_.end(), alternative.begin(), alternative.end());
    // Views once the text no longer moves.
    size_t at = 0;
    // This loop keeps the same order as the copy loop, so at tracks each alternative's start in
    // byteText_.
    for (const std::u16string_view alternative : others_) {
        if (!std::all_of(alternative.begin(), alternative.end(), isByte)) continue;
        byteOthers_.emplace_back(byteText_.data() + at, alternative.size());
        at += alternative.size();
    }
    // found searches these with shorterOrLess<char>, so they are sorted by that same comparison.
    std::sort(byteOthers_.begin(), byteOthers_.end(), shorterOrLess<char>);
}

bool ValuePattern::matchesOther(std::u16string_view value) const {
    return found(others_, value);
}

bool ValuePattern::matchesOther(std::string_view value) const {
    return found(byteOthers_, value);
}
