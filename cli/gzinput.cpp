#include <zlib.h>

#include <vector>

#include "input.h"

namespace {

// Inflates gzip members one after another, as read: all that inflated before a failure is
// delivered, the failure with the next read and every one after.
class Gzip : public Input {
  public:
    explicit Gzip(int32_t fd) : fd_(fd), in_(1 << 16) {
        ready_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;  // gzip only
    }
    ~Gzip() override {
        inflateEnd(&z_);
        closeDescriptor(fd_);
    }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        if (!ready_ && failure_.empty()) failure_ = "gzip: cannot start zlib";
        if (failure_.empty() && offset != next_) {
            why = "cannot go back in compressed data";
            return -1;
        }
        z_.next_out = static_cast<Bytef*>(buffer);
        z_.avail_out = static_cast<uInt>(count);
        while (!ended_ && z_.avail_out > 0 && failure_.empty()) failure_ = step();
        const auto produced = static_cast<int32_t>(static_cast<uInt>(count) - z_.avail_out);
        next_ += produced;
        if (produced > 0 || failure_.empty()) return produced;
        why = failure_;
        return -1;
    }

  private:
    // Inflates what input there is, reading more when there is none; a failure's text.
    std::string step() {
        if (z_.avail_in == 0) {
            const int32_t n = readDescriptor(fd_, in_.data(), static_cast<int32_t>(in_.size()));
            if (n < 0) return systemError();
            if (n == 0) {
                ended_ = true;
                return betweenMembers_ ? "" : "gzip: unexpected end of file";
            }
            z_.next_in = in_.data();
            z_.avail_in = static_cast<uInt>(n);
        }
        if (betweenMembers_) {
            if (z_.next_in[0] != 0x1f) {  // what follows the last member is no member
                ended_ = true;
                return "";
            }
            inflateReset(&z_);
            betweenMembers_ = false;
        }
        const int code = inflate(&z_, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            betweenMembers_ = true;
            members_ = true;
        } else if (code != Z_OK && code != Z_BUF_ERROR) {
            if (!members_ && z_.total_out == 0 && code == Z_DATA_ERROR) return "not gzip data";
            return std::string("gzip: ") + (z_.msg != nullptr ? z_.msg : "cannot inflate");
        }
        return "";
    }

    int32_t fd_;
    std::vector<Bytef> in_;
    z_stream z_{};
    bool ready_ = false;
    bool betweenMembers_ = false;
    bool members_ = false;  // a member was whole
    bool ended_ = false;
    int64_t next_ = 0;
    std::string failure_;
};

}  // namespace

std::unique_ptr<Input> openGzip(int32_t fd) {
    return std::make_unique<Gzip>(fd);
}
