/*
 * Adapts libbz2's streaming decompressor to the Decoder interface. Before each call the caller's
 * buffers are copied into the bz_stream, and afterwards they are copied back, so the caller sees
 * how far input and output moved. started_ records whether initialisation succeeded, so that
 * BZ2_bzDecompressEnd runs only on an initialised stream, both in the destructor and in restart.
 */
#include <bzlib.h>

#include "decompress.h"

namespace {

std::string reason(int code) {
    switch (code) {
        case BZ_DATA_ERROR:
            return "data damaged";
        case BZ_DATA_ERROR_MAGIC:
            return "not bzip2 data";
        case BZ_MEM_ERROR:
            return "out of memory";
        default:
            return "cannot decode (error " + std::to_string(code) + ")";
    }
}

class Bzip2Decoder : public Decoder {
  public:
    ~Bzip2Decoder() override { stop(); }

    bool start() {
        // The arguments are verbosity 0 and small mode off, which uses the library's faster,
        // larger-memory decoding.
        started_ = BZ2_bzDecompressInit(&s_, 0, 0) == BZ_OK;
        return started_;
    }

    Result decode(DecodeBuffers& b, std::string& why) override {
        // The library reads its input through a pointer to non-const only.
        s_.next_in = const_cast<char*>(reinterpret_cast<const char*>(b.in));
        s_.avail_in = b.inLeft;
        s_.next_out = reinterpret_cast<char*>(b.out);
        s_.avail_out = b.outLeft;
        const int code = BZ2_bzDecompress(&s_);
        b.in = reinterpret_cast<const unsigned char*>(s_.next_in);
        b.inLeft = s_.avail_in;
        b.out = reinterpret_cast<unsigned char*>(s_.next_out);
        b.outLeft = s_.avail_out;
        if (code == BZ_STREAM_END) return Result::StreamEnd;
        // BZ_OK is reported as Going even when nothing moved; the caller takes that to mean more
        // input is needed.
        if (code == BZ_OK) return Result::Going;
        why = "bzip2: " + reason(code);
        return Result::Failed;
    }

    bool restart(std::string& why) override {
        stop();
        // The stream is zeroed so that the allocator fields are null and the library's defaults
        // are used again.
        s_ = bz_stream{};
        if (start()) return true;
        // start failed, so started_ is false and the destructor will not end the stream a second
        // time.
        why = "bzip2: cannot start the next stream";
        return false;
    }

  private:
    void stop() {
        if (started_) BZ2_bzDecompressEnd(&s_);
        started_ = false;
    }

    bz_stream s_{};
    bool started_ = false;
};

}  // namespace

std::unique_ptr<Decoder> bzip2Decoder() {
    auto decoder = std::make_unique<Bzip2Decoder>();
    if (!decoder->start()) return nullptr;
    return decoder;
}
