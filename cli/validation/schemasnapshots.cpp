#include "schemasnapshots.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "kxutil/kxwstring.h"
#include "wholefile.h"

class SchemaSnapshots::Snapshot : public KXByteSource {
  public:
    Snapshot(std::vector<char> bytes, const KXFileStat& file, const KXWString& name)
        : bytes_(std::move(bytes)), name_(name) {
        stat_ = file;
        // The content never changes under this answer, so it is never in doubt.
        stat_.modified = stat_.changed = 0;
    }
    ~Snapshot() override { KXSources::withdraw(name_.c_str()); }

    bool publish() { return KXSources::publish(name_.c_str(), this); }
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        // Compared as 64 bits: a 32-bit size_t would cut an offset past 4 GiB.
        if (offset < 0 || count < 0 || offset > static_cast<int64_t>(bytes_.size())) return -1;
        const auto at = static_cast<size_t>(offset);
        const size_t n = std::min(static_cast<size_t>(count), bytes_.size() - at);
        if (n > 0) std::memcpy(buffer, bytes_.data() + at, n);  // an empty file has no data()
        return static_cast<int32_t>(n);
    }
    bool stat(KXFileStat& out) const override {
        out = stat_;
        return true;
    }
    bool fixed() const override { return true; }

  private:
    std::vector<char> bytes_;
    KXWString name_;
    KXFileStat stat_;
};

SchemaSnapshots::SchemaSnapshots() = default;
SchemaSnapshots::~SchemaSnapshots() = default;

void SchemaSnapshots::present(const std::string& path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (path.empty() || byPath_.count(path) != 0) return;
    byPath_[path];  // asked once, read or not
    KXWString name;
    name.Assign(path.c_str(), KX_CSET_DEFAULT);
    KXFileStat file;
    std::vector<char> bytes;
    try {
        if (!KXStatFile(name.c_str(), file) || !readWhole(path, bytes)) return;
        auto snapshot = std::make_unique<Snapshot>(std::move(bytes), file, name);
        if (snapshot->publish()) byPath_[path] = std::move(snapshot);
    } catch (const std::bad_alloc&) {
        // Too large to hold a copy of: the validator reads the file itself.
    }
}
