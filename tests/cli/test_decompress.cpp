// Compressed inputs: known by their first bytes whatever their name, windows beyond the
// limit refused, plain data passed on as it is. Each format's streams, cut and damaged,
// are read end to end (test_forms).
#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "decompress.h"
#include "input.h"
#include "testutil.h"

namespace {

bool built(Compression c) {
    std::string why;
    return makeDecoder(c, why) != nullptr;
}

// Text longer than one read of the input's buffer.
std::string text(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>(i % 64 == 63 ? '\n' : 'a' + i * 7 % 23);
    return out;
}

struct Read {
    std::string text;
    std::string error;
    int64_t failedAt;
};

Read readAll(Input& input, int32_t step) {
    Read r;
    std::vector<char> buffer(static_cast<size_t>(step));
    for (;;) {
        const int32_t n = input.readAt(static_cast<int64_t>(r.text.size()), buffer.data(), step);
        if (n <= 0) break;
        r.text.append(buffer.data(), static_cast<size_t>(n));
    }
    r.error = input.error();
    r.failedAt = input.failedAt();
    return r;
}

// The bytes read from a file, and from a pipe that a thread writes them to in parts.
std::vector<Read> readBothWays(const std::string& bytes, int32_t step) {
    const testutil::TempFile file(bytes, ".fix");
    std::string why;
    const std::unique_ptr<Input> fromFile = Input::open(file.path(), why);
    if (!fromFile) return {{"", why, -2}};
    int fds[2];
#if defined(_WIN32)
    if (_pipe(fds, 1 << 16, _O_BINARY) != 0) return {};
#else
    if (pipe(fds) != 0) return {};
#endif
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size(); at += 5000) {
            const std::string part = bytes.substr(at, 5000);
#if defined(_WIN32)
            _write(fds[1], part.data(), static_cast<unsigned>(part.size()));
#else
            if (write(fds[1], part.data(), part.size()) < 0) break;
#endif
        }
        closeDescriptor(fds[1]);
    });
    const std::unique_ptr<Input> fromPipe = openForward(fds[0], true, "");
    std::vector<Read> reads = {readAll(*fromFile, step), readAll(*fromPipe, step)};
    char rest[4096];  // what a failure left unread, so that the writer ends
    while (readDescriptor(fds[0], rest, sizeof rest) > 0) {
    }
    writer.join();
    return reads;
}

// A zstd stream may open with a skippable frame (0x184d2a50 to 0x184d2a5f).
TEST(Compression, KnownByItsFirstBytes) {
    const std::optional<Compression> undecided, none = Compression::None;
    const std::string xz("\xfd\x37zXZ\0", 6);
    for (const auto& [bytes, format] : std::vector<std::pair<std::string, decltype(undecided)>>{
             {"", undecided},
             {"\x1f", undecided},
             {"\x1f\x8b", Compression::Gzip},
             {"\x1f\x8c", none},
             {"8=FIX.4.4", none},
             {xz.substr(0, 5), undecided},
             {xz, Compression::Xz},
             {xz.substr(0, 5) + "\1", none},
             {"\x28\xb5\x2f\xfd", Compression::Zstd},
             {"\x5a\x2a\x4d\x18", Compression::Zstd},
             {"\x60\x2a\x4d\x18", none},
             {"BZ", undecided},
             {"BZh91AY", Compression::Bzip2},
             {"BZip", none}})
        EXPECT_EQ(compressionOf(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int32_t>(bytes.size())),
                  format)
            << testing::PrintToString(bytes);
}

// The bytes, then their CRC32, least significant byte first.
std::string withCrc(std::string bytes) {
    uint32_t crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    for (int i = 0; i < 4; ++i, crc >>= 8) bytes += static_cast<char>(crc & 0xff);
    return bytes;
}

// The start of a stream that asks for a window of 2^log bytes: for zstd a frame header and
// an empty last block; for xz the stream header and a block header whose one filter,
// LZMA2, has a dictionary that large.
std::string askingForWindow(Compression c, int log) {
    if (c == Compression::Zstd) {
        return std::string("\x28\xb5\x2f\xfd\x00", 5) + static_cast<char>((log - 10) << 3) +
               std::string("\x01\x00\x00", 3);
    }
    return std::string("\xfd\x37zXZ\0", 6) + withCrc(std::string("\x00\x01", 2)) +
           withCrc(std::string("\x02\x00\x21\x01", 4) + static_cast<char>((log - 12) * 2) +
                   std::string(3, '\0'));
}

TEST(Compression, AWindowLargerThanTheLimitIsRefused) {
    for (const Compression c : {Compression::Xz, Compression::Zstd}) {
        SCOPED_TRACE(nameOf(c));
        if (!built(c)) continue;
        for (const Read& r : readBothWays(askingForWindow(c, 30), 4096)) {
            EXPECT_EQ(std::make_tuple(r.text, r.failedAt), std::make_tuple("", 0));
            EXPECT_NE(r.error.find("memory"), std::string::npos) << r.error;
        }
        // Within the limit, the same header is read on.
        for (const Read& r : readBothWays(askingForWindow(c, 26), 4096)) {
            EXPECT_EQ(r.error.find("memory"), std::string::npos) << r.error;
        }
    }
}

TEST(Compression, PlainDataReadAsItIsWhateverItsName) {
    // Plain bytes that begin as a magic might, through a pipe as from a file.
    for (const std::string& plain : {std::string("\x1f"), std::string("BZ"), text(70000),
                                     std::string("\x1f\x8c") + text(100)}) {
        for (const Read& r : readBothWays(plain, 4096)) {
            EXPECT_EQ(std::tie(r.error, r.failedAt), std::make_tuple("", -1));
            EXPECT_TRUE(r.text == plain);
        }
    }
    // Only the size of a compressed file is unknown, whatever its name; its first bytes tell.
    const testutil::TempFile plain("8=FIX.4.4", ".gz");
    const testutil::TempFile packed(std::string("\x1f\x8b") + "8=FIX.4.4", ".fix");
    std::string why;
    EXPECT_EQ(std::make_tuple(presentedSize(plain.path()), Input::open(plain.path(), why)->size()),
              std::make_tuple(9, 9));
    EXPECT_EQ(
        std::make_tuple(presentedSize(packed.path()), Input::open(packed.path(), why)->size()),
        std::make_tuple(-1, -1));
}

}  // namespace
