/*
 * Wraps zlib's inflate for gzip data behind the Decoder interface. ZLIB_CONST makes next_in a
 * pointer to const, so b.in is passed without a cast. Each decode call copies the buffers in,
 * inflates, and copies back how far input and output advanced.
 */
#define ZLIB_CONST
#include <zlib.h>

#include "decompress.h"

namespace {

class GzipDecoder : public Decoder {
  public:
    ~GzipDecoder() override { inflateEnd(&z_); }

    // 16 + MAX_WBITS makes inflate require a gzip header and trailer and use the largest window.
    bool start() { return inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK; }  // gzip only

    Result decode(DecodeBuffers& b, std::string& why) override {
        z_.next_in = b.in;
        z_.avail_in = b.inLeft;
        z_.next_out = b.out;
        z_.avail_out = b.outLeft;
        const int code = inflate(&z_, Z_NO_FLUSH);
        b.in = z_.next_in;
        b.inLeft = z_.avail_in;
        b.out = z_.next_out;
        b.outLeft = z_.avail_out;
        if (code == Z_STREAM_END) return Result::StreamEnd;
        // Z_BUF_ERROR only means no progress could be made, so it is reported as Going and the
        // caller supplies more input.
        if (code == Z_OK || code == Z_BUF_ERROR) return Result::Going;  // no progress: more input
        // zlib may leave msg null, so a generic reason is used in its place.
        why = std::string("gzip: ") + (z_.msg != nullptr ? z_.msg : "cannot inflate");
        return Result::Failed;
    }

    bool restart(std::string& why) override {
        // inflateReset keeps the window already allocated and readies the stream for the next gzip
        // member.
        if (inflateReset(&z_) == Z_OK) return true;
        why = "gzip: cannot start the next member";
        return false;
    }

  private:
    z_stream z_{};
};

}  // namespace

std::unique_ptr<Decoder> gzipDecoder() {
    auto decoder = std::make_unique<GzipDecoder>();
    if (!decoder->start()) return nullptr;
    return decoder;
}
