/*
 * Fills number-indexed slots from the field map once; keys without a canonical number go to the
 * map and are remembered as read by entry address.
 */
#include "fixprsr/tagindex.h"

TagIndex::TagIndex(const FIXFieldMap& fieldMap) : fieldMap_(fieldMap) {
    for (const Entry& entry : fieldMap_) {
        const int32_t n = canonicalNumber(entry.first);
        if (n < 0) continue;
        // indexed_ keeps the vector's size: a first key 35 makes 36 slots.
        if (n >= indexed_) byNumber_.resize(indexed_ = n + 1);
        byNumber_[n].definition = entry.second;
    }
}

const FIXField* TagIndex::readOther(const KXWString& tag) {
    const auto entry = fieldMap_.find(tag);
    if (entry == fieldMap_.end()) return nullptr;
    otherRead_.insert(&*entry);
    return entry->second;
}

bool TagIndex::wasRead(const KXWString& tag) const {
    const int32_t n = canonicalNumber(tag);
    if (n >= 0) return n < indexed_ && byNumber_[n].read;
    const auto entry = fieldMap_.find(tag);
    return entry != fieldMap_.end() && otherRead_.count(&*entry) != 0;
}
