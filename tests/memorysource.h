// Bytes in memory presented as a source, as a host or a pipe presents them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "kxutil/kxbytesource.h"
#include "kxutil/kxfilestat.h"

namespace testutil {

// At most `step` bytes a read; every read from `failAt` on fails (none when negative).
// With `stats`, stat tells the size, as a host that can tell does; fixed() is `fixed`.
class MemorySource : public KXByteSource {
  public:
    explicit MemorySource(std::string bytes, int32_t step = 3, int64_t failAt = -1,
                          bool stats = false, bool fixed = false)
        : bytes_(std::move(bytes)), step_(step), failAt_(failAt), stats_(stats), fixed_(fixed) {}
    void rewrite(std::string bytes) { bytes_ = std::move(bytes); }
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        const int64_t end = failAt_ >= 0 ? failAt_ : static_cast<int64_t>(bytes_.size());
        if (offset > end || offset == failAt_) return -1;
        const auto n = static_cast<int32_t>(std::min<int64_t>({count, step_, end - offset}));
        std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(n));
        return n;
    }
    bool stat(KXFileStat& out) const override {
        if (stats_) out = KXFileStat{7, 7, static_cast<int64_t>(bytes_.size()), 0, 0};
        return stats_;
    }
    bool fixed() const override { return fixed_; }

  private:
    std::string bytes_;
    int32_t step_;
    int64_t failAt_;
    bool stats_, fixed_;
};

}  // namespace testutil
