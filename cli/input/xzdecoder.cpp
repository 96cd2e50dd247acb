/*
 * Decodes xz data with liblzma behind the Decoder interface. xzDecoder() starts a stream decoder
 * held to kDecoderMemoryLimit, or gives null when it cannot. decode() hands the caller's buffers
 * to the library and writes back how far each was used, and restart() starts the decoder afresh.
 * Library codes become the text given with a failure.
 */
#include <lzma.h>

#include "decompress.h"

namespace {

std::string reason(lzma_ret code) {
    switch (code) {
        case LZMA_FORMAT_ERROR:
            return "not xz data";
        case LZMA_OPTIONS_ERROR:
            return "unsupported options";
        case LZMA_DATA_ERROR:
            return "data damaged";
        case LZMA_MEM_ERROR:
            return "out of memory";
        case LZMA_MEMLIMIT_ERROR:
            // The limit shifted right by 20 gives whole MiB, so a limit of 1 << 27 bytes reads as
            // 128.
            return "needs more than " + std::to_string(kDecoderMemoryLimit >> 20) +
                   " MiB of memory";
        default:
            return "cannot decode (error " + std::to_string(static_cast<int>(code)) + ")";
    }
}

// Streams that follow one another, with the padding between them, are the library's to
// decode (LZMA_CONCATENATED): it ends only when told that the input has.
class XzDecoder : public Decoder {
  public:
    ~XzDecoder() override { lzma_end(&s_); }

    bool start() {
        return lzma_stream_decoder(&s_, kDecoderMemoryLimit, LZMA_CONCATENATED) == LZMA_OK;
    }

    Result decode(DecodeBuffers& b, std::string& why) override {
        s_.next_in = b.in;
        s_.avail_in = b.inLeft;
        s_.next_out = b.out;
        s_.avail_out = b.outLeft;
        // LZMA_FINISH only once b.last says no input follows: with LZMA_CONCATENATED, only then
        // can the library end after the last stream.
        const lzma_ret code = lzma_code(&s_, b.last ? LZMA_FINISH : LZMA_RUN);
        b.in = s_.next_in;
        b.inLeft = static_cast<uint32_t>(s_.avail_in);
        b.out = s_.next_out;
        b.outLeft = static_cast<uint32_t>(s_.avail_out);
        if (code == LZMA_STREAM_END) return Result::StreamEnd;
        // LZMA_BUF_ERROR only says no progress was made with these buffers, so it is not taken as
        // a failure here.
        if (code == LZMA_OK || code == LZMA_BUF_ERROR) return Result::Going;
        why = "xz: " + reason(code);
        return Result::Failed;
    }

    bool restart(std::string& why) override {
        if (start()) return true;
        why = "xz: cannot start the next stream";
        return false;
    }

  private:
    lzma_stream s_ = LZMA_STREAM_INIT;
};

}  // namespace

std::unique_ptr<Decoder> xzDecoder() {
    auto decoder = std::make_unique<XzDecoder>();
    if (!decoder->start()) return nullptr;
    return decoder;
}
