// The tags a walk read at the top level, by the place of their key among the schema's map
// keys, for the check at its end. A walk starts with none at the cost of one counter: every
// mark carries the number of the walk that made it.
#pragma once

#include <cstdint>
#include <vector>

class SeenTags {
  public:
    // A new walk over keys 0 to keyCount - 1.
    void start(int32_t keyCount) {
        if (++walk_ == 0) {  // the counter wrapped: old marks could pass for new ones
            marks_.assign(marks_.size(), 0);
            walk_ = 1;
        }
        if (static_cast<size_t>(keyCount) > marks_.size()) marks_.resize(keyCount, 0);
    }
    void mark(int32_t key) { marks_[key] = walk_; }
    // key -1 is never seen.
    bool seen(int32_t key) const { return key >= 0 && marks_[key] == walk_; }

  private:
    uint32_t walk_ = 0;
    std::vector<uint32_t> marks_;
};
