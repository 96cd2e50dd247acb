// What a walk asks of a schema's field map, worked out once per schema: the definition of
// each top-level tag, by number where the tag is one, and the required definitions that a
// whole source must hold.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "schema/fixfield.h"
#include "schema/tagtext.h"

class SchemaIndex {
  public:
    // The definitions must outlive the index and stay unchanged.
    explicit SchemaIndex(const FIXFieldMap& fieldMap);

    // What a walk checks of a definition, beside it, so that a field whose value no check
    // looks at costs no visit to the definition itself.
    struct Entry {
        const FIXField* definition = nullptr;  // null: no definition has the tag
        const ValuePattern* pattern = nullptr;  // null when any value is admitted
        bool group = false;
    };

    // The entry of a top-level field with this tag, whose definition is null when there
    // is none. number is tagNumber(tag).
    template <typename Char>
    const Entry& find(std::basic_string_view<Char> tag, int32_t number) const {
        if (number >= 0)
            return static_cast<size_t>(number) < byNumber_.size() ? byNumber_[number] : kNone;
        return findOther(wideText(tag));
    }
    // One more than the largest tag number of the map.
    int32_t numberCount() const { return static_cast<int32_t>(byNumber_.size()); }
    // The required definitions in key order, each as often as the map holds it. Groups
    // defined inside other groups are not among them: their parents' walks report them.
    const std::vector<const FIXField*>& required() const { return required_; }

  private:
    static Entry entryOf(const FIXField* definition);
    const Entry& findOther(const KXWString& tag) const;

    static const Entry kNone;
    std::vector<Entry> byNumber_;
    std::map<KXWString, Entry> others_;
    std::vector<const FIXField*> required_;
};
