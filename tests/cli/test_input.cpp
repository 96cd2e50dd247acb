// The inputs: reads answered in part are continued, a failed read is tried again, and a
// file that changes while it is read fails with the sizes. Why a file cannot be opened is
// said end to end (test_kxvalidate).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "input.h"
#include "readahead.h"
#include "testutil.h"

namespace {

// A file's bytes in memory, at most `step` a read; the read at `failAt` fails `failures`
// times.
class ShimInput : public Input {
  public:
    ShimInput(std::string data, int32_t step, int64_t failAt, int32_t failures)
        : data_(std::move(data)), step_(step), failAt_(failAt), failures_(failures) {}
    int32_t calls = 0;
    int64_t size() const override { return static_cast<int64_t>(data_.size()); }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        ++calls;
        if (offset == failAt_ && failures_ > 0) {
            --failures_;
            why = "Input/output error";
            return -1;
        }
        // Never past a failing place in one read: it is met on its own.
        int64_t end = static_cast<int64_t>(data_.size());
        if (failAt_ > offset && failures_ > 0) end = failAt_;
        const auto n = static_cast<int32_t>(std::min<int64_t>({count, step_, end - offset}));
        std::memcpy(buffer, data_.data() + offset, static_cast<size_t>(std::max(n, 0)));
        return std::max(n, 0);
    }

  private:
    std::string data_;
    int64_t step_;
    int64_t failAt_;
    int32_t failures_;
};

std::string pattern(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(Input, ReadsWholeThroughShortReadsAndFailuresTriedAgain) {
    const std::string data = pattern(300);
    // step, failing offset, failures there; bytes the read of 0..400 gives, failure kept at
    struct Case {
        int32_t step;
        int64_t failAt;
        int32_t failures;
        int32_t got;
        int64_t failedAt;
    };
    for (const Case& c : {Case{7, -1, 0, 300, -1}, Case{1, -1, 0, 300, -1},
                          Case{7, 100, 1, 300, -1}, Case{7, 100, Input::kAttempts - 1, 300, -1},
                          Case{7, 100, Input::kAttempts, 100, 100}, Case{300, 0, 99, -1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.step << " " << c.failAt << " " << c.failures);
        ShimInput input(data, c.step, c.failAt, c.failures);
        std::string buffer(400, '\0');
        const int32_t n = input.readAt(0, buffer.data(), 400);
        EXPECT_EQ(std::make_tuple(n, input.failedAt()), std::make_tuple(c.got, c.failedAt));
        EXPECT_EQ(buffer.substr(0, static_cast<size_t>(std::max(n, 0))),
                  data.substr(0, static_cast<size_t>(std::max(n, 0))));
        EXPECT_EQ(input.error(), c.failedAt >= 0 ? "Input/output error" : "");
        if (c.failedAt < 0) continue;
        // Nothing at or past the failure is read again; what lies before it still is.
        EXPECT_EQ(input.readAt(c.failedAt, buffer.data(), 10), -1);
        if (c.failedAt > 0) {
            EXPECT_EQ(input.readAt(c.failedAt / 2, buffer.data(), 400),
                      c.failedAt - c.failedAt / 2);
        }
    }
}

// A stream's reads through a read-ahead: the same bytes, and the same failure at the same
// offset, whatever the source's pieces, through the read-ahead's limit on blocks held.
TEST(Input, AReadAheadReadsWhatItsSourceReads) {
    class Forward : public ShimInput {
      public:
        using ShimInput::ShimInput;
        int64_t size() const override { return -1; }
    };
    const std::string data = pattern(3000);
    const auto readAll = [](Input& input) {
        std::string read, piece(100, '\0');
        for (int32_t n;
             (n = input.readAt(static_cast<int64_t>(read.size()), piece.data(), 100)) > 0;)
            read.append(piece, 0, static_cast<size_t>(n));
        return std::make_tuple(read, input.error(), input.failedAt());
    };
    for (const auto& [step, failAt, failures] :
         {std::make_tuple(7, -1, 0), std::make_tuple(3000, -1, 0), std::make_tuple(64, 1000, 1),
          std::make_tuple(64, 1024, Input::kAttempts), std::make_tuple(5, 0, Input::kAttempts)}) {
        SCOPED_TRACE(::testing::Message() << step << " " << failAt << " " << failures);
        Forward direct(data, step, failAt, failures);
        const std::unique_ptr<Input> ahead =
            readAhead(std::make_unique<Forward>(data, step, failAt, failures), 0);
        EXPECT_EQ(readAll(*ahead), readAll(direct));
    }
    // Dropped before the end: its thread stops at its next block.
    std::unique_ptr<Input> ahead = readAhead(std::make_unique<Forward>(data, 1, -1, 0), 0);
    char first[10];
    EXPECT_EQ(ahead->readAt(0, first, 10), 1);
    ahead.reset();
}

TEST(Input, ALookThatFailsIsNotKept) {
    ShimInput input(pattern(300), 7, 280, Input::kAttempts);
    char tail[64];
    EXPECT_EQ(input.lookAt(236, tail, 64), -1);
    EXPECT_EQ(input.error(), "");
    // The same bytes read later, once the failure has passed.
    EXPECT_EQ(input.readAt(236, tail, 64), 64);
    EXPECT_EQ(std::string(tail, 64), pattern(300).substr(236));
}

TEST(Input, AFileIsWhatItHeldWhenOpenedAndFailsWhenItShrinks) {
    // read before, size after, where the next read starts; what that read gives, failure at
    for (const auto& [before, size, at, got, failedAt] :
         {std::make_tuple(400, 300, 400, -1, 400), std::make_tuple(0, 300, 0, 300, 300),
          std::make_tuple(1000, 10, 1000, -1, 1000), std::make_tuple(1000, 0, 0, -1, 0),
          std::make_tuple(1000, 1500, 1000, 0, -1)}) {
        SCOPED_TRACE(::testing::Message() << before << " " << size << " " << at);
        const testutil::TempFile file(pattern(1000));
        std::string why;
        const std::unique_ptr<Input> input = Input::open(file.path(), why);
        ASSERT_TRUE(input) << why;
        char buffer[2000];
        EXPECT_EQ(input->readAt(0, buffer, before), before);
        std::filesystem::resize_file(file.path(), static_cast<uintmax_t>(size));
        const int32_t n = input->readAt(at, buffer, 2000);
        EXPECT_EQ(std::make_tuple(n, input->failedAt()), std::make_tuple(got, int64_t{failedAt}));
        EXPECT_EQ(input->error(), size < 1000 ? "file changed while read: 1000 bytes expected, " +
                                                    std::to_string(size) + " found"
                                              : "");
    }
}

}  // namespace
