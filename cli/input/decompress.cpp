/*
 * Recognises compressed data from its leading bytes using a table of magics, and builds a decoder
 * for the format found. compressionOf checks each magic in turn and returns the first one that
 * fully agrees. When the magic is longer than the bytes seen so far and still agrees with all of
 * them, it answers nothing yet. Gzip is always available, while xz, zstd and bzip2 have decoders
 * only when the build enables them.
 */
#include "decompress.h"

namespace {

struct Magic {
    Compression format;
    int32_t size;
    unsigned char bytes[6];
    unsigned char firstMask;  // zstd's skippable frames begin 0x50 to 0x5f
};

constexpr Magic kMagics[] = {
    {Compression::Gzip, 2, {0x1f, 0x8b}, 0xff},
    {Compression::Xz, 6, {0xfd, '7', 'z', 'X', 'Z', 0x00}, 0xff},
    {Compression::Zstd, 4, {0x28, 0xb5, 0x2f, 0xfd}, 0xff},
    {Compression::Zstd, 4, {0x50, 0x2a, 0x4d, 0x18}, 0xf0},
    {Compression::Bzip2, 3, {'B', 'Z', 'h'}, 0xff},
};

// How many of the first size bytes at head agree with the magic.
int32_t agreeing(const Magic& m, const unsigned char* head, int32_t size) {
    int32_t i = 0;
    for (; i < size && i < m.size; ++i) {
        // Only the first byte is masked: 0x5a & 0xf0 gives 0x50, so every first byte from 0x50 to
        // 0x5f matches the skippable-frame entry.
        const unsigned char mask = i == 0 ? m.firstMask : 0xff;
        if ((head[i] & mask) != m.bytes[i]) break;
    }
    return i;
}

}  // namespace

std::optional<Compression> compressionOf(const unsigned char* head, int32_t size) {
    bool undecided = false;
    for (const Magic& m : kMagics) {
        const int32_t n = agreeing(m, head, size);
        // The first complete match wins, so the order of the table decides between magics.
        if (n == m.size) return m.format;
        // Every byte seen agreed, but the magic is longer. For example, {0xfd, '7'} agrees with 2
        // of xz's 6 bytes, so the answer waits. With size 0 every magic agrees, so the result is
        // nullopt.
        if (n == size) undecided = true;
    }
    if (undecided) return std::nullopt;
    return Compression::None;
}

const char* nameOf(Compression c) {
    switch (c) {
        case Compression::Gzip:
            return "gzip";
        case Compression::Xz:
            return "xz";
        case Compression::Zstd:
            return "zstd";
        case Compression::Bzip2:
            return "bzip2";
        case Compression::None:
            break;
    }
    // None, and any value that falls out of the switch, is named "plain".
    return "plain";
}

std::unique_ptr<Decoder> makeDecoder(Compression c, std::string& why) {
    std::unique_ptr<Decoder> decoder;
    switch (c) {
        case Compression::Gzip:
            decoder = gzipDecoder();
            break;
#if defined(KXV_WITH_XZ)
        case Compression::Xz:
            decoder = xzDecoder();
            break;
#endif
#if defined(KXV_WITH_ZSTD)
        case Compression::Zstd:
            decoder = zstdDecoder();
            break;
#endif
#if defined(KXV_WITH_BZIP2)
        case Compression::Bzip2:
            decoder = bzip2Decoder();
            break;
#endif
        // This catches None and every format whose library is not compiled into the build.
        default:
            why = std::string(nameOf(c)) + ": not supported by this build";
            return nullptr;
    }
    // A factory returns null when its library cannot initialise.
    if (!decoder) why = std::string(nameOf(c)) + ": cannot start decoding";
    return decoder;
}
