// What a walk asks of a schema's field map, worked out once per schema: the definition of
// each top-level tag, found by its tag word in a small open-addressed table (by its text in
// a map for the rare longer tag), and the required definitions that a whole source must
// hold.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "schema/fixfield.h"
#include "schema/tagtext.h"

class SchemaIndex {
  public:
    // What a walk checks of a definition, beside it, so that a field whose value no check
    // looks at costs no visit to the definition itself.
    struct Entry {
        const FIXField* definition = nullptr;   // null: no definition has the tag
        const ValuePattern* pattern = nullptr;  // null when any value is admitted
        int32_t key = -1;                       // the map key's place among the keys, 0 onward
        bool group = false;
        // No check looks at the field's value: no pattern, no group, and none of the walk's
        // own (fixprsr/walkedfields.h).
        bool plain = false;
    };
    // A required definition and the place of its key among the map's keys (-1 when its
    // key is none of them, so no field can be it).
    struct RequiredDefinition {
        const FIXField* definition;
        int32_t key;
    };

    // The definitions must outlive the index and stay unchanged.
    explicit SchemaIndex(const FIXFieldMap& fieldMap);

    // The entry of a top-level field with this tag (word is its tagWord); its definition
    // is null when the map has none.
    template <typename Char>
    const Entry& find(std::basic_string_view<Char> tag, TagWord word) const {
        if (word == 0) return findOther(wideText(tag));
        for (size_t i = slotOf(word);; i = (i + 1) & mask_) {
            if (slots_[i].word == word) return slots_[i].entry;
            if (slots_[i].word == 0) return kNone;
        }
    }
    // How many keys the map has.
    int32_t keyCount() const { return keyCount_; }
    // The required definitions in key order, each as often as the map holds it. Groups
    // defined inside other groups are not among them: their parents' walks report them.
    const std::vector<RequiredDefinition>& required() const { return required_; }

  private:
    struct Slot {
        TagWord word = 0;
        Entry entry;
    };
    size_t slotOf(TagWord word) const {
        return static_cast<size_t>((word * 0x9E3779B97F4A7C15) >> shift_);
    }
    const Entry& findOther(const KXWString& tag) const;

    static const Entry kNone;
    std::vector<Slot> slots_;  // a power of two of them, at most half in use
    size_t mask_ = 0;
    int shift_ = 64;
    std::map<KXWString, Entry> others_;
    int32_t keyCount_ = 0;
    std::vector<RequiredDefinition> required_;
};
