// A Value pattern split once into its alternatives, so that matching a field's value
// costs a bit test or a binary search instead of a walk along the pattern text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kxvfixexport.h"
#include "schema/tagtext.h"

class KXVFIX_API ValuePattern {
  public:
    // "A|B|C" holds A, B and C. The alternatives end at the first empty one: its "|"
    // belongs to the last alternative, with the rest of the pattern. The views point
    // into pattern, which must outlive this object or the next assign. Until assigned,
    // it holds no alternative.
    void assign(std::u16string_view pattern);
    // Whether value equals one of the alternatives. A byte value's characters are the
    // codes 0 to 255.
    template <typename Char>
    bool matches(std::basic_string_view<Char> value) const {
        if (value.size() == 1) {
            const auto c = static_cast<std::make_unsigned_t<Char>>(value[0]);
            if (c < 128 && (singles_[c >> 6] >> (c & 63) & 1) != 0) return true;
        }
        const TagWord word = tagWord(value);
        if (word != 0) return std::binary_search(words_.begin(), words_.end(), word);
        return matchesOther(value);
    }

    // The bytes the split takes beside the pattern text.
    size_t footprint() const {
        return words_.capacity() * sizeof(TagWord) +
               others_.capacity() * sizeof(std::u16string_view) +
               byteOthers_.capacity() * sizeof(std::string_view) + byteText_.capacity();
    }

  private:
    bool matchesOther(std::u16string_view value) const;
    bool matchesOther(std::string_view value) const;

    // One bit per one-character ASCII alternative: most FIX enumerations are those.
    uint64_t singles_[2] = {0, 0};
    // The alternatives that have a tag word (short ones), as their words, in order.
    std::vector<TagWord> words_;
    // The others, ordered by length, then by content.
    std::vector<std::u16string_view> others_;
    // Those of them a byte value can equal (every character below 256), as bytes, in the
    // same kind of order; the views point into byteText_.
    std::vector<std::string_view> byteOthers_;
    std::vector<char> byteText_;
};
