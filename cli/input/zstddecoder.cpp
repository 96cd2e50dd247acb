/*
 * Decodes zstd data through one ZSTD_DCtx behind the Decoder interface. The window a frame may ask
 * for is capped at 2^27 bytes, which the static_assert ties to kDecoderMemoryLimit. zstdDecoder()
 * gives null when the context cannot be made or capped, and decode() advances the caller's buffers
 * by what the library used.
 */
#include <zstd.h>

#include <cctype>

#include "decompress.h"

namespace {

// The largest window a frame may ask for.
constexpr int kWindowLog = 27;
static_assert(uint64_t{1} << kWindowLog == kDecoderMemoryLimit);

// The frames that follow one another are read by the same context, frame after frame.
class ZstdDecoder : public Decoder {
  public:
    ~ZstdDecoder() override { ZSTD_freeDCtx(context_); }

    bool start() {
        context_ = ZSTD_createDCtx();
        return context_ != nullptr &&
               !ZSTD_isError(ZSTD_DCtx_setParameter(context_, ZSTD_d_windowLogMax, kWindowLog));
    }

    Result decode(DecodeBuffers& b, std::string& why) override {
        ZSTD_inBuffer in{b.in, b.inLeft, 0};
        ZSTD_outBuffer out{b.out, b.outLeft, 0};
        const size_t code = ZSTD_decompressStream(context_, &out, &in);
        b.in += in.pos;
        b.inLeft -= static_cast<uint32_t>(in.pos);
        b.out += out.pos;
        b.outLeft -= static_cast<uint32_t>(out.pos);
        if (ZSTD_isError(code)) {
            std::string reason = ZSTD_getErrorName(code);
            if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(reason[0]));
            why = "zstd: " + reason;
            return Result::Failed;
        }
        // A return of 0 means a frame has been decoded and flushed whole; a following frame is
        // read by the same context, so restart() has nothing to do.
        return code == 0 ? Result::StreamEnd : Result::Going;
    }

    bool restart(std::string&) override { return true; }

  private:
    ZSTD_DCtx* context_ = nullptr;
};

}  // namespace

std::unique_ptr<Decoder> zstdDecoder() {
    auto decoder = std::make_unique<ZstdDecoder>();
    if (!decoder->start()) return nullptr;
    return decoder;
}
