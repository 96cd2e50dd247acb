#include "schema/schemaindex.h"

#include "schema/tagtext.h"

const SchemaIndex::Entry SchemaIndex::kNone;

SchemaIndex::SchemaIndex(const FIXFieldMap& fieldMap) {
    for (const auto& [key, definition] : fieldMap) {
        const int32_t number = tagNumber(key.view());
        if (number >= 0) {
            if (static_cast<size_t>(number) >= byNumber_.size()) byNumber_.resize(number + 1);
            byNumber_[number] = entryOf(definition);
        } else {
            others_[key] = entryOf(definition);
        }
        if (definition->getRequirement() == Required && !definition->isNested())
            required_.push_back(definition);
    }
}

SchemaIndex::Entry SchemaIndex::entryOf(const FIXField* definition) {
    return {definition, definition->valuePattern(), definition->getIsField() == 0};
}

const SchemaIndex::Entry& SchemaIndex::findOther(const KXWString& tag) const {
    const auto entry = others_.find(tag);
    return entry != others_.end() ? entry->second : kNone;
}
