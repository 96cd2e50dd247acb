/*
 * Reads each schema file once, whole, into memory and publishes the bytes under the file's own
 * name as a byte source. Validators that open that name then read the snapshot instead of the
 * disk. A mutex guards the path map, and each path is tried only once. A snapshot withdraws its
 * publication when it is destroyed.
 */
#include "schemasnapshots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kxutil/kxwstring.h"

namespace {

// False when the file cannot be read to its end (a directory cannot).
bool readWhole(const std::string& path, std::vector<char>& bytes) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return false;
    // The file is read in 64 KiB blocks until fread returns nothing. An error, rather than the end
    // of the file, marks the read as incomplete.
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    const bool whole = std::ferror(in) == 0;
    std::fclose(in);
    return whole;
}

}  // namespace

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
        // An offset equal to the size is allowed and reads 0 bytes, marking the end; an offset
        // that is negative or past the size gives -1. Example: with 10 bytes, offset 8 and count 5
        // copy 2 bytes.
        if (offset < 0 || static_cast<size_t>(offset) > bytes_.size()) return -1;
        const size_t n =
            std::min(static_cast<size_t>(count), bytes_.size() - static_cast<size_t>(offset));
        std::memcpy(buffer, bytes_.data() + offset, n);
        return static_cast<int32_t>(n);
    }
    bool stat(KXFileStat& out) const override {
        out = stat_;
        return true;
    }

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
    // The map entry is made before reading, so a path that fails is not tried again; its entry
    // stays null.
    byPath_[path];  // asked once, read or not
    KXWString name;
    name.Assign(path.c_str(), KX_CSET_DEFAULT);
    KXFileStat file;
    std::vector<char> bytes;
    if (!KXStatFile(name.c_str(), file) || !readWhole(path, bytes)) return;
    auto snapshot = std::make_unique<Snapshot>(std::move(bytes), file, name);
    if (snapshot->publish()) byPath_[path] = std::move(snapshot);
}
