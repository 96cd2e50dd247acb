#include "schema/schemaindex.h"

#include "schema/tagtext.h"

SchemaIndex::SchemaIndex(const FIXFieldMap& fieldMap) : fieldMap_(fieldMap) {
    for (const auto& [key, definition] : fieldMap_) {
        const int32_t number = tagNumber(key.view());
        if (number >= 0) {
            if (static_cast<size_t>(number) >= byNumber_.size()) byNumber_.resize(number + 1);
            byNumber_[number] = definition;
        }
        if (definition->getRequirement() == Required && !definition->isNested())
            required_.push_back(definition);
    }
}

const FIXField* SchemaIndex::findOther(const KXWString& tag) const {
    const auto entry = fieldMap_.find(tag);
    return entry != fieldMap_.end() ? entry->second : nullptr;
}
