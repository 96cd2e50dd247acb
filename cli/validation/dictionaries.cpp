/*
 * Caches dictionaries by path under one mutex, and remembers failures too, so a bad path is read
 * only once.
 */
#include "dictionaries.h"

const kxdict::Dictionary* Dictionaries::get(const std::string& path, std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = read_.find(path);
    if (found != read_.end()) return found->second.get();
    const auto refused = unreadable_.find(path);
    if (refused != unreadable_.end()) {
        error = refused->second;
        return nullptr;
    }
    // The mutex stays held while loading, so concurrent callers wait rather than reading the same
    // file twice.
    std::shared_ptr<const kxdict::Dictionary> d = kxdict::loadDictionary(path, error);
    if (!d) {
        unreadable_.emplace(path, error);
        return nullptr;
    }
    return read_.emplace(path, std::move(d)).first->second.get();
}
