/*
 * Builds the index once per field map: tags with a tag word go in a linear-probed table, tags
 * without one go in a map, and required top-level definitions are listed last.
 */
#include "schema/schemaindex.h"

#include "fixprsr/walkedfields.h"

const SchemaIndex::Entry SchemaIndex::kNone;

SchemaIndex::SchemaIndex(const FIXFieldMap& fieldMap)
    : keyCount_(static_cast<int32_t>(fieldMap.size())) {
    // The slot count is a power of two, at least 8 and at least twice the keys. For example, 20
    // keys give 64 slots, mask 63 and shift 58, so slotOf keeps the product's top six bits.
    size_t size = 8;
    while (size < 2 * fieldMap.size()) size *= 2;
    slots_.resize(size);
    mask_ = size - 1;
    while ((size_t{1} << (64 - shift_)) < size) --shift_;
    int32_t key = 0;
    for (const auto& [tag, definition] : fieldMap) {
        const TagWord word = tagWord(tag.view());
        Entry entry{definition, definition->valuePattern(), key++, definition->getIsField() == 0};
        entry.plain = entry.pattern == nullptr && !entry.group && !walked::readsValue(word);
        if (word == 0) {
            others_[tag] = entry;
            continue;
        }
        // Probing always ends because at most half the slots are filled.
        size_t i = slotOf(word);
        while (slots_[i].word != 0) i = (i + 1) & mask_;
        slots_[i] = Slot{word, entry};
    }
    for (const auto& [tag, definition] : fieldMap)
        if (definition->getRequirement() == Required && !definition->isNested())
            required_.push_back(
                {definition, find(definition->key(), tagWord(definition->key())).key});
}

const SchemaIndex::Entry& SchemaIndex::findOther(const KXWString& tag) const {
    const auto entry = others_.find(tag);
    return entry != others_.end() ? entry->second : kNone;
}
