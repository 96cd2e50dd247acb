#include <zlib.h>

#include "input.h"

namespace {

class Gzip : public Input {
  public:
    explicit Gzip(gzFile file) : file_(file) {}
    ~Gzip() override { gzclose(file_); }

    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        if (!error().empty()) return -1;
        if (offset != next_) return fail("cannot go back in compressed data", offset);
        const int n = gzread(file_, buffer, static_cast<unsigned>(count));
        // zlib reads data that is not gzip as it stands; a .gz file must be gzip.
        if (gzdirect(file_) != 0) return fail("not gzip data", offset);
        if (n > 0) {
            next_ += n;
            return n;
        }
        // A truncated file ends with Z_BUF_ERROR, after all it held was delivered.
        int code = Z_OK;
        const char* why = gzerror(file_, &code);
        if (n == 0 && code == Z_OK) return 0;
        return fail(std::string("gzip: ") + (why != nullptr && *why != 0 ? why : "read failed"),
                    offset);
    }

  private:
    gzFile file_;
    int64_t next_ = 0;
};

}  // namespace

std::unique_ptr<Input> openGzip(int32_t fd) {
    gzFile file = gzdopen(fd, "rb");
    if (file == nullptr) return nullptr;
    gzbuffer(file, 1 << 16);
    return std::make_unique<Gzip>(file);
}
