// The tags a walk read at the top level, for the check at its end. A walk starts with none
// at the cost of one counter: every mark carries the number of the walk that made it.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "kxutil/kxwstring.h"
#include "schema/tagtext.h"

class SeenTags {
  public:
    // A new walk over tags numbered below numberCount (and others).
    void start(int32_t numberCount) {
        if (++walk_ == 0) {  // the counter wrapped: old marks could pass for new ones
            byNumber_.assign(byNumber_.size(), 0);
            walk_ = 1;
        }
        if (static_cast<size_t>(numberCount) > byNumber_.size()) byNumber_.resize(numberCount, 0);
        others_.clear();
    }
    // number is tagNumber(tag), below start's numberCount when not -1.
    template <typename Char>
    void mark(std::basic_string_view<Char> tag, int32_t number) {
        if (number >= 0) {
            byNumber_[number] = walk_;
        } else {
            others_.insert(wideText(tag));
        }
    }
    bool seen(std::u16string_view tag, int32_t number) const {
        if (number >= 0)
            return static_cast<size_t>(number) < byNumber_.size() && byNumber_[number] == walk_;
        return others_.count(wideText(tag)) != 0;
    }

  private:
    uint32_t walk_ = 0;
    std::vector<uint32_t> byNumber_;
    std::set<KXWString> others_;
};
