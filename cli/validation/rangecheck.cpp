/*
 * Cuts a regular file into byte ranges that end where messages end, and validates one range as if
 * it were a file of its own. Each entry point reopens the file and makes the framing decision
 * again from a sample of the whole file. Ranges are refused unless that decision is the messages
 * framing, the settings are not unicode and the size is known. checkRange wraps the range in
 * RangeInput, and checkInputRange checks it through OnceNoted, which forwards to the caller's sink
 * and records whether a once-per-file finding came up. joins then uses that flag and the range's
 * text end.
 */
#include "rangecheck.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "filecheck.h"
#include "kxapi/batcherr.h"
#include "messagecuts.h"

namespace {

// Bytes [begin, end) of another input, read as an input of their own.
class RangeInput : public Input {
  public:
    RangeInput(Input& whole, int64_t begin, int64_t end)
        : whole_(whole), begin_(begin), end_(end) {}
    int64_t size() const override { return end_ - begin_; }

  protected:
    int32_t readSome(int64_t offset, void* buffer, int32_t count, std::string& why) override {
        // Reads are clipped at the range's end. With begin 100, end 150, offset 40 and count 20,
        // left is 10, so at most 10 bytes are read. An offset past the end gives left 0.
        const int64_t left = std::max<int64_t>(size() - offset, 0);
        const int32_t n = whole_.readAt(begin_ + offset, buffer,
                                        static_cast<int32_t>(std::min<int64_t>(count, left)));
        // The failure is recorded on the whole input, so its message is copied into why.
        if (n < 0) why = whole_.error();
        return n;
    }

  private:
    Input& whole_;
    int64_t begin_, end_;
};

// Passes a range's findings on, noting whether one is said once per file.
class OnceNoted : public Sink {
  public:
    explicit OnceNoted(Sink& to) : to_(to) {}
    void finding(const std::string& source, const Finding& f) override {
        // Once set, said stays set. Only these two codes count.
        said = said || f.code == KXFinding::NoBundledSchema || f.code == KXFinding::NotJudged;
        to_.finding(source, f);
    }
    void shown(const std::string& source, const ShownMessage& m) override { to_.shown(source, m); }
    void fileDone(const FileEnd& file) override { to_.fileDone(file); }

    bool said = false;

  private:
    Sink& to_;
};

// The whole file's framing, when it can be read in ranges.
std::optional<Decision> rangeDecision(Input& whole, const Settings& settings) {
    // A negative size is what whyNotInRanges reports as a file that is not regular or is
    // compressed.
    if (settings.unicode || whole.size() < 0) return std::nullopt;
    const Decision d =
        decide(readSample(whole, settings), false, settings.framing, settings.delimiter);
    // Only the messages framing has message ends to cut at, so any other decision reads the file
    // as one stream.
    if (d.framing != Framing::Messages) return std::nullopt;
    return d;
}

}  // namespace

std::string whyNotInRanges(const std::string& path, const Settings& settings) {
    if (settings.unicode) return "UTF-16 files are read whole";
    std::string why;
    const std::unique_ptr<Input> whole = Input::open(path, why);
    if (!whole) return why;
    if (whole->size() < 0) return "not a regular, uncompressed file";
    if (!rangeDecision(*whole, settings)) return "read as one stream";
    return "";
}

std::vector<std::pair<int64_t, int64_t>> rangesOf(const std::string& path, const Settings& settings,
                                                  int64_t chunkBytes) {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    std::string why;
    const std::unique_ptr<Input> whole = Input::open(path, why);
    // A file that fails to open, or is no larger than one chunk, is left whole. With chunkBytes of
    // 4 MiB, a 3 MiB file gives no ranges.
    if (!whole || whole->size() <= chunkBytes) return ranges;
    const std::optional<Decision> d = rangeDecision(*whole, settings);
    if (!d) return ranges;
    const std::vector<int64_t> cuts = messageCuts(*whole, chunkBytes, d->delimiter);
    if (cuts.empty()) return ranges;
    int64_t begin = 0;
    // Cuts {10, 25} in a 40-byte file give [0,10), [10,25) and [25,40).
    for (const int64_t cut : cuts) {
        ranges.emplace_back(begin, cut);
        begin = cut;
    }
    ranges.emplace_back(begin, whole->size());
    return ranges;
}

RangeEnd checkInputRange(Input& range, int64_t begin, Decision d, const std::string& path,
                         const Settings& settings, Validators& validators,
                         const std::u16string& name, Sink& sink) {
    // A byte-order mark can only open the file, so ranges after the first are read without one.
    if (begin > 0) d.byteOrderMark = 0;
    RangeEnd out;
    Meter meter(settings.progress);
    OnceNoted noted(sink);
    FileContext ctx(settings, validators, name, displayName(path), noted, meter);
    try {
        Sample head;
        // A range of unknown size is sampled at kSampleSize; otherwise the sample is no more than
        // the range holds.
        const int64_t want =
            range.size() < 0 ? kSampleSize : std::min<int64_t>(kSampleSize, range.size());
        head.head.resize(static_cast<size_t>(want));
        const int32_t n = range.readAt(0, head.head.data(), static_cast<int32_t>(want));
        // A failed read, with a negative n, leaves an empty head.
        head.head.resize(static_cast<size_t>(std::max(n, 0)));
        // The head is the whole range when the read came up short or returned exactly the range's
        // size. For example, a 100-byte range read in full gives n of 100, which equals size().
        head.whole = n >= 0 && (n < want || n == range.size());
        out.text = checkMessages<unsigned char>(range, head, d, ctx);
    } catch (const std::bad_alloc&) {
        ctx.emitHost(KXFinding::OutOfMemory, "", std::nullopt);
        ctx.end.result = BATCH_NOT_PERFORMED;
    }
    // The sink is told the end even after a bad_alloc.
    noted.fileDone(ctx.end);
    out.end = ctx.end;
    out.saidOnce = noted.said;
    return out;
}

std::optional<RangeEnd> checkRange(const std::string& path, int64_t begin, int64_t end,
                                   const Settings& settings, Validators& validators,
                                   const std::u16string& name, Sink& sink) {
    std::string why;
    const std::unique_ptr<Input> whole = Input::open(path, why);
    if (!whole) return std::nullopt;
    const std::optional<Decision> d = rangeDecision(*whole, settings);
    // A range outside the file's current size, as when the file has shrunk since it was cut,
    // yields nothing.
    if (!d || begin < 0 || begin > end || end > whole->size()) return std::nullopt;
    RangeInput range(*whole, begin, end);
    return checkInputRange(range, begin, *d, path, settings, validators, name, sink);
}

bool joins(const std::optional<RangeEnd>& range, bool first, bool last) {
    return range && range->end.result != BATCH_NOT_PERFORMED && range->text.messages > 0 &&
           (last || range->text.clean) && (first || !range->saidOnce);
}
