// Compressed data recognised by its first bytes, and one interface over the libraries
// that decode each format as it streams.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

enum class Compression { None, Gzip, Xz, Zstd, Bzip2 };

// The format whose magic bytes begin the size bytes at head: None when they begin no
// format's; nullopt while they are too few to tell (then they are the start of some
// format's magic, and None is meant if the data ends there).
std::optional<Compression> compressionOf(const unsigned char* head, int32_t size);

// The format's name, as its messages begin: "gzip", "xz", "zstd", "bzip2".
const char* nameOf(Compression c);

// Where one call takes its input and puts its output; both are advanced past what the
// call used. last: no input follows what in holds.
struct DecodeBuffers {
    const unsigned char* in = nullptr;
    uint32_t inLeft = 0;
    unsigned char* out = nullptr;
    uint32_t outLeft = 0;
    bool last = false;
};

// The decoder of one format, one stream at a time; streams that follow one another in
// the data are decoded after restart().
class Decoder {
  public:
    enum class Result { Going, StreamEnd, Failed };

    virtual ~Decoder() = default;

    // Decodes what it can until input or output runs out or the stream ends. Going with
    // nothing used means it needs input it has not had (at the end: the data is cut
    // short). Failed sets why ("FORMAT: reason"); a failed decoder is not called again.
    virtual Result decode(DecodeBuffers& b, std::string& why) = 0;

    // Ready for the next stream, after StreamEnd; false, with why set, when it cannot be.
    virtual bool restart(std::string& why) = 0;
};

// A decoder for c (not None); null with why set when this build has none for it or it
// cannot start.
std::unique_ptr<Decoder> makeDecoder(Compression c, std::string& why);

// A decoding library's window and tables are held per file: more than this is refused.
constexpr uint64_t kDecoderMemoryLimit = uint64_t{128} << 20;

// Each format's decoder, built where its library is found; null when it cannot start.
std::unique_ptr<Decoder> gzipDecoder();
std::unique_ptr<Decoder> xzDecoder();
std::unique_ptr<Decoder> zstdDecoder();
std::unique_ptr<Decoder> bzip2Decoder();
