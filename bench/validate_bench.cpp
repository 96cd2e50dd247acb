// Validate calls on one validator, over and over: the schema is loaded by the first and
// kept by the rest, so the figures are those of the walk and the call itself. Prints the
// median time per call and, over the source's size, MB/s. With --memory the source is
// read once and published from memory, as a host presents one message.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fix/kxfixvalidator.h"
#include "kxutil/kxbytesource.h"

namespace {

class MemorySource : public KXByteSource {
  public:
    explicit MemorySource(const std::vector<char>& bytes) : bytes_(bytes) {}
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        if (offset < 0 || static_cast<size_t>(offset) > bytes_.size()) return -1;
        const size_t n =
            std::min(static_cast<size_t>(count), bytes_.size() - static_cast<size_t>(offset));
        std::memcpy(buffer, bytes_.data() + offset, n);
        return static_cast<int32_t>(n);
    }

  private:
    const std::vector<char>& bytes_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: validate_bench SCHEMA SOURCE [RUNS] [--unicode]\n");
        return 2;
    }
    const int runs = argc > 3 && std::isdigit(static_cast<unsigned char>(argv[3][0]))
                         ? std::max(1, std::atoi(argv[3]))
                         : 21;
    const bool unicode = std::strcmp(argv[argc - 1], "--unicode") == 0;
    const bool memory = std::strcmp(argv[argc - 1], "--memory") == 0;
    KXFIXValidator validator;
    KXWString schema;
    schema.Assign(argv[1], KX_CSET_DEFAULT);
    validator.SchemaFile(schema.c_str());
    validator.Unicode(unicode);
    KXConnTarget target;
    target.name = argv[2];
    std::vector<char> bytes;
    MemorySource source(bytes);
    const KXWString published(u"validate_bench:source");
    if (memory) {
        std::FILE* in = std::fopen(argv[2], "rb");
        for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;)
            bytes.push_back(static_cast<char>(c));
        if (in != nullptr) std::fclose(in);
        KXSources::publish(published.c_str(), &source);
        target.name = "validate_bench:source";
    }
    const BATCHERR first = validator.Validate(target);
    if (first == BATCH_NOT_PERFORMED) {
        std::fprintf(stderr, "%s: not validated\n", argv[2]);
        return 1;
    }
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        validator.clearErrors();
        const auto start = std::chrono::steady_clock::now();
        validator.Validate(target);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    struct stat st {};
    stat(argv[2], &st);
    const double median = seconds[seconds.size() / 2];
    std::printf("%s: %d runs, median %.1f us per call, %.0f MB/s, %d findings\n", argv[2], runs,
                median * 1e6, static_cast<double>(st.st_size) / median / 1e6,
                validator.errorCount());
    return 0;
}
