// Where data read forward is cut into chunks: at message starts, at the last one held when
// a slow pipe gives less than asked, and within a bound whatever the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chunkcutter.h"
#include "messagecuts.h"

namespace {

// Bytes read forward, at most `step` a read, then the end or a failure.
class Trickle : public Input {
  public:
    Trickle(std::string data, int32_t step, bool fails)
        : data_(std::move(data)), step_(step), fails_(fails) {}

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        const auto left = static_cast<int64_t>(data_.size()) - offset;
        if (left == 0 && fails_) {
            why = "gzip: unexpected end of file";
            return -1;
        }
        const auto n = static_cast<int32_t>(std::min<int64_t>({count, step_, left}));
        std::memcpy(buffer, data_.data() + offset, static_cast<size_t>(n));
        return n;
    }

  private:
    std::string data_;
    int32_t step_;
    bool fails_;
};

std::string messages(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text +=
            "8=FIX.4.4\x01"
            "9=5\x01"
            "35=0\x01"
            "58=" +
            std::string(i % 50, 'x') +
            "\x01"
            "10=123\x01\n";
    return text;
}

TEST(ChunkCutter, CutsWhereMessagesMeetWithinABound) {
    const std::string lines = messages(3 << 20);
    constexpr size_t kChunk = ChunkCutter::kChunk, kRead = ChunkCutter::kRead;
    constexpr size_t kBound = kChunk + kCutLook + kRead;
    struct Case {
        const char* name;
        std::string data;
        size_t head;  // bytes read before the cutter
        int32_t step;
        bool fails;
        size_t least, most;  // bytes of every chunk but the last
        size_t firstMost;    // bytes of the first
    };
    const Case cases[] = {
        {"fast", lines, 0, kRead, false, kChunk, kChunk + 100, kChunk + 100},
        {"a head of messages, then fast", lines, 1000, kRead, false, 900, kChunk + 1100, 1000},
        {"slow pipe", lines.substr(0, 200000), 0, 700, false, 600, 800, 800},
        {"slow pipe, no message", std::string(5 << 20, 'j'), 0, 50000, false, kChunk, kBound,
         kBound},
        {"fast, then reading fails", lines.substr(0, 1500000), 0, kRead, true, kChunk, kChunk + 100,
         kChunk + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trickle source(c.data, c.step, c.fails);
        std::string head = c.data.substr(0, c.head);
        (void)source.readAt(0, head.data(), static_cast<int32_t>(head.size()));
        ChunkCutter cutter(source, {}, head);
        const bool messagesOnly = c.data[0] == '8';
        std::string joined;
        std::vector<size_t> sizes;
        for (CutChunk chunk = cutter.next();; chunk = cutter.next()) {
            joined.append(chunk.bytes.begin(), chunk.bytes.end());
            sizes.push_back(chunk.bytes.size());
            if (chunk.last) {
                EXPECT_EQ(chunk.failure, c.fails ? "gzip: unexpected end of file" : "");
                break;
            }
            if (messagesOnly) {
                EXPECT_EQ(c.data.compare(joined.size(), 5, "8=FIX"), 0);
            }
        }
        // The data's last read is short too: the last two chunks may be smaller.
        ASSERT_GT(sizes.size(), 3U);
        EXPECT_LE(sizes[0], c.firstMost);
        for (size_t i = 0; i + 2 < sizes.size(); ++i) {
            EXPECT_GE(sizes[i], c.least) << "chunk " << i;
            EXPECT_LE(sizes[i], c.most) << "chunk " << i;
        }
        EXPECT_EQ(joined, c.data);
    }
}

}  // namespace
