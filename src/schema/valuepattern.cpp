#include "schema/valuepattern.h"

#include <algorithm>
#include <cstring>

namespace {

// Any strict order serves the search; bytes compare faster than characters, and
// alternatives are mostly short and equal in length.
bool shorterOrLess(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) < 0;
}

}  // namespace

void ValuePattern::assign(std::u16string_view pattern) {
    singles_[0] = singles_[1] = 0;
    others_.clear();
    const auto add = [this](std::u16string_view alternative) {
        if (alternative.size() == 1 && alternative[0] < 128)
            singles_[alternative[0] >> 6] |= uint64_t{1} << (alternative[0] & 63);
        else
            others_.push_back(alternative);
    };
    for (;;) {
        const size_t bar = pattern.find(u'|');
        if (bar == std::u16string_view::npos || bar == 0) {
            add(pattern);
            break;
        }
        add(pattern.substr(0, bar));
        pattern.remove_prefix(bar + 1);
    }
    std::sort(others_.begin(), others_.end(), shorterOrLess);
}

bool ValuePattern::matchesOther(std::u16string_view value) const {
    const auto found = std::lower_bound(others_.begin(), others_.end(), value, shorterOrLess);
    return found != others_.end() && found->size() == value.size() &&
           std::memcmp(found->data(), value.data(), value.size() * sizeof(char16_t)) == 0;
}
