#include "rangecheck.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "filecheck.h"
#include "kxapi/batcherr.h"

namespace {

// Bytes [begin, end) of another input, read as an input of their own.
class RangeInput : public Input {
  public:
    RangeInput(Input& whole, int64_t begin, int64_t end)
        : whole_(whole), begin_(begin), end_(end) {}
    int64_t size() const override { return end_ - begin_; }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        const int64_t left = std::max<int64_t>(size() - offset, 0);
        const int32_t n = whole_.readAt(begin_ + offset, buffer,
                                        static_cast<int32_t>(std::min<int64_t>(count, left)));
        if (n < 0) why = whole_.error();
        return n;
    }

  private:
    Input& whole_;
    int64_t begin_, end_;
};

// The whole file's framing, when it can be read in ranges.
std::optional<Decision> rangeDecision(Input& whole, const Settings& settings) {
    if (settings.unicode || settings.checks != nullptr || whole.size() < 0) return std::nullopt;
    const Decision d =
        decide(readSample(whole, settings), false, settings.framing, settings.delimiter);
    if (d.framing != Framing::Messages) return std::nullopt;
    return d;
}

// The range's lines, messages and how it ends, as the framing's finder counts them.
bool countRange(Input& range, const Decision& d, bool first, RangeEnd& out) {
    Finder<unsigned char> finder(d.delimiter);
    if (first) finder.skipByteOrderMark(d.byteOrderMark);
    std::vector<unsigned char> chunk(1 << 16);
    for (int64_t at = 0; at < range.size();) {
        const int32_t n = range.readAt(at, chunk.data(), static_cast<int32_t>(chunk.size()));
        if (n <= 0) return false;
        for (size_t done = 0; done < static_cast<size_t>(n);)
            done += finder.scan(chunk.data() + done, static_cast<size_t>(n) - done);
        at += n;
    }
    // Mid-line, the line must have a message already, as the next range's first line has:
    // else the two halves would count as a line passed over and one that is not.
    const bool lineKnown = finder.column() == 1 || finder.message().line == finder.line();
    out.endsClean = lineKnown && !finder.inMessage() && finder.committed() == finder.offset();
    out.lineBreaks = finder.line() - 1;
    out.lastColumns = finder.column() - 1;
    out.messages = finder.messages();
    if (finder.delimiter().known()) out.delimiter = finder.delimiter().name();
    return true;
}

}  // namespace

std::string whyNotInRanges(const std::string& path, const Settings& settings) {
    if (settings.unicode) return "UTF-16 files are read whole";
    if (settings.checks != nullptr) return "the dictionary checks read a file whole";
    std::string why;
    const std::unique_ptr<Input> whole = Input::open(path, why);
    if (!whole) return why;
    if (whole->size() < 0) return "not a regular, uncompressed file";
    if (!rangeDecision(*whole, settings)) return "read as one stream";
    return "";
}

std::optional<RangeEnd> checkRange(const std::string& path, int64_t begin, int64_t end,
                                   const Settings& settings, Validators& validators,
                                   const std::u16string& name, Sink& sink) {
    std::string why;
    const std::unique_ptr<Input> whole = Input::open(path, why);
    if (!whole) return std::nullopt;
    std::optional<Decision> d = rangeDecision(*whole, settings);
    if (!d || begin < 0 || begin > end || end > whole->size()) return std::nullopt;
    if (begin > 0) d->byteOrderMark = 0;
    RangeInput range(*whole, begin, end);
    RangeEnd out;
    Meter meter(settings.progress);
    FileContext ctx(settings, validators, name, displayName(path), sink, meter);
    try {
        Sample head;
        head.head.resize(static_cast<size_t>(std::min<int64_t>(kSampleSize, range.size())));
        const int32_t n = range.readAt(0, head.head.data(), static_cast<int32_t>(head.head.size()));
        head.head.resize(static_cast<size_t>(std::max(n, 0)));
        head.whole = n == range.size();
        checkMessages<unsigned char>(range, head, *d, ctx);
        if (!countRange(range, *d, begin == 0, out)) out.endsClean = false;
    } catch (const std::bad_alloc&) {
        ctx.emitHost(KXFinding::OutOfMemory, "", std::nullopt);
        ctx.end.result = BATCH_NOT_PERFORMED;
    }
    sink.fileDone(ctx.end);
    out.end = ctx.end;
    return out;
}
