#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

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

// Names ordered by length, then by their bytes: each comparison is one memcmp at most.
struct ShortFirst {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        if (a.size() != b.size()) return a.size() < b.size();
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) < 0;
    }
};

// Looked up by view, so that a reader opening a source allocates nothing.
using Registry = std::map<std::u16string, Published, ShortFirst>;

Registry& registry() {
    static Registry published;
    return published;
}

Published* find(const char16_t* name) {
    if (name == nullptr) return nullptr;
    const auto it = registry().find(std::u16string_view(name));
    return it != registry().end() ? &it->second : nullptr;
}

// Moved under the registry's lock, read without it.
std::atomic<uint64_t> changes{0};

}  // namespace

KXByteSource::~KXByteSource() = default;

bool KXByteSource::stat(KXFileStat& /*out*/) const {
    return false;
}

bool KXByteSource::fixed() const {
    return false;
}

bool KXSources::publish(const char16_t* name, KXByteSource* source) {
    if (name == nullptr || source == nullptr) return false;
    try {
        const std::lock_guard<std::mutex> lock(registryMutex());
        registry()[name] = Published{source, nullptr};
        ++changes;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void KXSources::withdraw(const char16_t* name) {
    if (name == nullptr) return;
    const std::lock_guard<std::mutex> lock(registryMutex());
    const auto it = registry().find(std::u16string_view(name));
    if (it != registry().end()) registry().erase(it);
    ++changes;
}

int64_t KXSources::readerPosition(const char16_t* name) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    const Published* entry = find(name);
    return entry != nullptr && entry->reader != nullptr ? entry->reader->tell() : -1;
}

uint64_t KXSources::generation() {
    return changes.load();
}

bool KXSources::isFixed(const char16_t* name) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    const Published* entry = find(name);
    return entry != nullptr && entry->source->fixed();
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
