#include "schema/schemacache.h"

#include <algorithm>
#include <chrono>

#include "kxutil/kxbytesource.h"
#include "kxutil/kxfileproxy.h"
#include "kxutil/kxfilestat.h"
#include "kxutil/kxstring.h"
#include "schema/loadschema.h"

namespace {

// File times written within this much of a load may not show a change made in the same
// tick; such files are read again to be sure. Two seconds covers the coarsest systems.
constexpr int64_t kTimePrecision = 2000000000;

int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// FNV-1a of the file's whole content; false when it cannot be read.
bool hashFile(const KXWString& path, uint64_t& hash) {
    KXFileProxy file;
    if (file.openfile(path.c_str(), "rb", KX_CSET_BYTE) != 0) return false;
    hash = FileRead::kEmptyHash;
    while (file.fill()) {
        const std::string_view bytes = file.window<char>();
        hash = hashBytes(hash, bytes.data(), bytes.size());
        file.consume(bytes.size());
    }
    return true;
}

}  // namespace

bool stillAsRead(const FileRead& file, int64_t& since) {
    KXFileStat stat;
    if (!KXStatFile(file.path.c_str(), stat)) return false;
    const StatVerdict verdict = judgeStat(file.stat, stat, since);
    if (verdict != StatVerdict::Unsure) return verdict == StatVerdict::Unchanged;
    const int64_t reading = now();
    uint64_t hash = 0;
    if (!hashFile(file.path, hash) || hash != file.hash) return false;
    since = reading;
    return true;
}

StatVerdict judgeStat(const KXFileStat& recorded, const KXFileStat& now, int64_t knownSince) {
    if (now != recorded) return StatVerdict::Changed;
    if (std::max(now.modified, now.changed) < knownSince - kTimePrecision)
        return StatVerdict::Unchanged;
    return StatVerdict::Unsure;
}

const SchemaIndex* SchemaCache::load(const KXWString& path) {
    if (last_ != nullptr && last_->path == path && stillCurrent()) {
        last_->handler.writeDiagnostics();
    } else {
        last_.reset();  // one model at a time
        last_ = loadAfresh(path);
    }
    return last_->index.get();
}

std::unique_ptr<SchemaCache::Loaded> SchemaCache::loadAfresh(const KXWString& path) {
    ++parses_;
    auto loaded = std::make_unique<Loaded>();
    loaded->path = path;
    const int64_t startedAt = now();
    KXString narrow;
    narrow.Assign(path.c_str(), KX_CSET_DEFAULT, -1);
    if (loadSchema(loaded->handler, narrow.c_str()))
        loaded->index = std::make_unique<SchemaIndex>(loaded->handler.getFieldMap());
    const FileReads& read = loaded->handler.getReadFiles();
    loaded->reusable = !read.untracked && !read.files.empty() &&
                       std::all_of(read.files.begin(), read.files.end(),
                                   [](const FileRead& f) { return f.stable; });
    loaded->knownSince.assign(read.files.size(), startedAt);
    return loaded;
}

bool SchemaCache::stillCurrent() {
    if (!last_->reusable) return false;
    // Read first: a publication made during the look shows at the next call.
    const uint64_t generation = KXSources::generation();
    if (last_->fixedAt == generation) return true;
    const std::vector<FileRead>& files = last_->handler.getReadFiles().files;
    bool fixed = true;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!stillAsRead(files[i], last_->knownSince[i])) return false;
        fixed = fixed && KXSources::isFixed(files[i].path.c_str());
    }
    if (fixed) last_->fixedAt = generation;
    return true;
}
