#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "kxutil/internal/sourceregistry.h"
#include "kxutil/kxfileproxy.h"

namespace {

struct Published {
    KXByteSource* source;
    const KXFileProxy* reader;
};

// Hosts publish and withdraw from any thread; each proxy is used by one thread at a time.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::u16string, Published>& registry() {
    static std::unordered_map<std::u16string, Published> published;
    return published;
}

Published* find(const char16_t* name) {
    if (name == nullptr) return nullptr;
    const auto it = registry().find(name);
    return it != registry().end() ? &it->second : nullptr;
}

}  // namespace

KXByteSource::~KXByteSource() = default;

bool KXByteSource::stat(KXFileStat& /*out*/) const {
    return false;
}

bool KXSources::publish(const char16_t* name, KXByteSource* source) {
    if (name == nullptr || source == nullptr) return false;
    try {
        const std::lock_guard<std::mutex> lock(registryMutex());
        registry()[name] = Published{source, nullptr};
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void KXSources::withdraw(const char16_t* name) {
    if (name == nullptr) return;
    const std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(name);
}

int64_t KXSources::readerPosition(const char16_t* name) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    const Published* entry = find(name);
    return entry != nullptr && entry->reader != nullptr ? entry->reader->tell() : -1;
}

KXByteSource* KXSources::attach(const char16_t* name, const KXFileProxy* reader) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    Published* entry = find(name);
    if (entry == nullptr) return nullptr;
    entry->reader = reader;
    return entry->source;
}

bool KXSources::statOf(const char16_t* name, KXFileStat& out, bool& published) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    const Published* entry = find(name);
    published = entry != nullptr;
    return published && entry->source->stat(out);
}

void KXSources::detach(const char16_t* name, const KXFileProxy* reader) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    Published* entry = find(name);
    if (entry != nullptr && entry->reader == reader) entry->reader = nullptr;
}
