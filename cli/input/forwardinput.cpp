#include <algorithm>
#include <vector>

#include "decompress.h"
#include "input.h"

namespace {

// Bytes read forward once from a descriptor. The first read's bytes tell whether they are
// compressed (more are read only while they could still be the start of a magic); then
// they, and all that follows, are passed on as they are or decoded stream after stream.
// All that came before a failure is delivered, the failure with the next read and every
// one after.
class Forward : public Input {
  public:
    Forward(int32_t fd, bool owned, const std::string& head)
        : fd_(fd), owned_(owned), waits_(!readsWithoutWaiting(fd)), in_(1 << 16) {
        end_ = static_cast<int32_t>(std::min(head.size(), in_.size()));
        std::copy_n(head.data(), end_, in_.data());
    }
    ~Forward() override {
        if (owned_) closeDescriptor(fd_);
    }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        if (offset != next_) {
            why = failure_.empty() ? "cannot go back in a stream" : failure_;
            return -1;
        }
        if (!started_) start();
        auto* out = static_cast<unsigned char*>(buffer);
        const int32_t n = decoder_ ? decode(out, count) : pass(out, count);
        next_ += n;
        if (n > 0 || failure_.empty()) return n;
        why = failure_;  // what a failed read took is gone
        return -1;
    }

  private:
    void start() {
        started_ = true;
        std::optional<Compression> format;
        while (!(format = compressionOf(in_.data(), end_))) {
            const int32_t n =
                readDescriptor(fd_, in_.data() + end_, static_cast<int32_t>(in_.size()) - end_);
            if (n < 0) failure_ = systemError();
            if (n <= 0) return;  // too few bytes for a magic: passed on as they are
            end_ += n;
        }
        if (*format == Compression::None) return;
        format_ = *format;
        decoder_ = makeDecoder(format_, failure_);
        if (!decoder_) at_ = end_;  // undecoded bytes are never passed on
    }

    int32_t pass(unsigned char* out, int32_t count) {
        if (at_ < end_) {
            const int32_t n = std::min(count, end_ - at_);
            std::copy_n(in_.data() + at_, n, out);
            at_ += n;
            return n;
        }
        if (!failure_.empty()) return 0;
        const int32_t n = readDescriptor(fd_, out, count);
        if (n >= 0) return n;
        failure_ = systemError();
        return 0;
    }

    // Decoded bytes into out. From a pipe, what the decoder gives from the input at hand,
    // more input read only when it gives nothing (so that a live pipe's data goes out as it
    // comes); from a file, as many as asked, so that reads are whole until the end.
    int32_t decode(unsigned char* out, int32_t count) {
        DecodeBuffers b;
        b.out = out;
        b.outLeft = static_cast<uint32_t>(count);
        bool more = true;        // input may follow what in_ holds
        bool needInput = false;  // the decoder gave all it could from what it had
        while (b.outLeft > 0 && failure_.empty()) {
            if (at_ == end_ && (needInput || betweenStreams_)) {
                if (waits_ && b.outLeft < static_cast<uint32_t>(count)) break;
                more = fill();
                if (!failure_.empty()) break;
                if (betweenStreams_ && !more) break;  // the end of the data, after a whole stream
            }
            if (betweenStreams_) {
                if (!decoder_->restart(failure_)) break;
                betweenStreams_ = false;
            }
            b.in = in_.data() + at_;
            b.inLeft = static_cast<uint32_t>(end_ - at_);
            b.last = !more;
            const uint32_t inBefore = b.inLeft, outBefore = b.outLeft;
            const Decoder::Result result = decoder_->decode(b, failure_);
            at_ = end_ - static_cast<int32_t>(b.inLeft);
            needInput =
                result == Decoder::Result::Going && b.inLeft == inBefore && b.outLeft == outBefore;
            if (result == Decoder::Result::StreamEnd) {
                betweenStreams_ = true;
            } else if (needInput && (inBefore > 0 || !more)) {
                // Stuck: at the end, the stream is cut short; before it, never taken for one.
                failure_ = std::string(nameOf(format_)) +
                           (more ? ": cannot decode" : ": unexpected end of file");
            }
        }
        return count - static_cast<int32_t>(b.outLeft);
    }

    // Reads the next bytes to decode; false at the end of the data or on a failure.
    bool fill() {
        at_ = end_ = 0;
        const int32_t n = readDescriptor(fd_, in_.data(), static_cast<int32_t>(in_.size()));
        if (n < 0) failure_ = systemError();
        if (n <= 0) return false;
        end_ = n;
        return true;
    }

    int32_t fd_;
    bool owned_;
    bool waits_;  // reads may wait on a writer
    std::vector<unsigned char> in_;
    int32_t at_ = 0;   // the next byte of in_ not yet used
    int32_t end_ = 0;  // the end of what in_ holds
    bool started_ = false;
    Compression format_ = Compression::None;
    std::unique_ptr<Decoder> decoder_;
    bool betweenStreams_ = false;
    int64_t next_ = 0;
    std::string failure_;
};

}  // namespace

std::unique_ptr<Input> openForward(int32_t fd, bool owned, const std::string& head) {
    return std::make_unique<Forward>(fd, owned, head);
}
