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

// Both read by readers that take no lock.
struct Published {
    std::atomic<KXByteSource*> source{nullptr};
    std::atomic<const KXFileProxy*> reader{nullptr};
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

// The entry this thread attached last, while `changes` is still at generation: trivially
// destructible, so that it needs no thread exit hook in any runtime.
struct LastAttached {
    uint64_t generation = ~uint64_t{0};
    Registry::value_type* entry = nullptr;
};
thread_local LastAttached lastAttached;

// The registry's name equals name; read only as far as they agree, so a shorter name is
// never read past its end.
bool sameName(const std::u16string& key, const char16_t* name) {
    for (size_t i = 0;; ++i) {
        if (key.c_str()[i] != name[i]) return false;
        if (name[i] == 0) return true;
    }
}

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
        Published& entry = registry()[name];
        entry.source = source;
        entry.reader = nullptr;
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
    const KXFileProxy* reader = entry != nullptr ? entry->reader.load() : nullptr;
    return reader != nullptr ? reader->tell() : -1;
}

uint64_t KXSources::generation() {
    return changes.load();
}

bool KXSources::isFixed(const char16_t* name) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    const Published* entry = find(name);
    return entry != nullptr && entry->source.load()->fixed();
}

KXByteSource* KXSources::attach(const char16_t* name, const KXFileProxy* reader, void*& entry,
                                uint64_t& generation) {
    if (name == nullptr) return nullptr;
    LastAttached& last = lastAttached;
    if (last.generation != changes.load() || !sameName(last.entry->first, name)) {
        const std::lock_guard<std::mutex> lock(registryMutex());
        const auto it = registry().find(std::u16string_view(name));
        if (it == registry().end()) return nullptr;
        last = {changes.load(), &*it};
    }
    last.entry->second.reader = reader;
    entry = &last.entry->second;
    generation = last.generation;
    return last.entry->second.source;
}

bool KXSources::statOf(const char16_t* name, KXFileStat& out, bool& published) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    const Published* entry = find(name);
    published = entry != nullptr;
    return published && entry->source.load()->stat(out);
}

void KXSources::detach(void* entry, uint64_t generation, const KXFileProxy* reader) {
    if (entry == nullptr) return;
    const KXFileProxy* expected = reader;
    if (generation == changes.load()) {
        static_cast<Published*>(entry)->reader.compare_exchange_strong(expected, nullptr);
        return;
    }
    // Published or withdrawn since: the entry is used only if it is still there.
    const std::lock_guard<std::mutex> lock(registryMutex());
    for (auto& [name, published] : registry())
        if (&published == entry) published.reader.compare_exchange_strong(expected, nullptr);
}
