// What a walk asks of a schema's field map, worked out once per schema: the definition of
// each top-level tag, by number where the tag is one, and the required definitions that a
// whole source must hold.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "schema/fixfield.h"
#include "schema/tagtext.h"

class SchemaIndex {
  public:
    // The map must outlive the index and stay unchanged.
    explicit SchemaIndex(const FIXFieldMap& fieldMap);

    // The definition of a top-level field with this tag; null when there is none.
    // number is tagNumber(tag).
    template <typename Char>
    const FIXField* find(std::basic_string_view<Char> tag, int32_t number) const {
        if (number >= 0)
            return static_cast<size_t>(number) < byNumber_.size() ? byNumber_[number] : nullptr;
        return findOther(wideText(tag));
    }
    // One more than the largest tag number of the map.
    int32_t numberCount() const { return static_cast<int32_t>(byNumber_.size()); }
    // The required definitions in key order, each as often as the map holds it. Groups
    // defined inside other groups are not among them: their parents' walks report them.
    const std::vector<const FIXField*>& required() const { return required_; }

  private:
    const FIXField* findOther(const KXWString& tag) const;

    const FIXFieldMap& fieldMap_;
    std::vector<const FIXField*> byNumber_;
    std::vector<const FIXField*> required_;
};
