// A regular file validated a byte range at a time in the messages framing, so that ranges
// can be validated apart (on other threads or machines) and put together again: each range
// is read as a file of its own, with the whole file's framing decision, and says how far it
// moves the line and message numbers of the ranges after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filebuffer.h"
#include "filecontext.h"

struct RangeEnd {
    FileEnd end;   // what checkFile would say of the range as a file
    TextEnd text;  // clean: the next range reads on as the whole file would
    // It said what is said once per file (a version without a schema, a reason a message
    // is not judged): a range after the first cannot know whether the file said it before.
    bool saidOnce = false;
};

// Why the file cannot be validated in ranges with these settings: it is not a regular,
// uncompressed 8-bit file read message by message. Empty when it can.
std::string whyNotInRanges(const std::string& path, const Settings& settings);

// The byte ranges [begin, end) the file is cut into, about chunkBytes each, each but the
// last ending where a message ends; empty when it is validated whole (whyNotInRanges, or
// no cut found).
std::vector<std::pair<int64_t, int64_t>> rangesOf(const std::string& path, const Settings& settings,
                                                  int64_t chunkBytes);

// Validates bytes [begin, end) of the file, findings placed as if the range were the whole
// file (offsets, lines, columns and message numbers from its start) and handed to the sink,
// which is then told the range's end. A range that follows one whose text ended clean
// reads as the whole file reads from there, but for those places. Nothing, and nothing
// told, when whyNotInRanges refuses the file now.
std::optional<RangeEnd> checkRange(const std::string& path, int64_t begin, int64_t end,
                                   const Settings& settings, Validators& validators,
                                   const std::u16string& name, Sink& sink);
// The same for a range at hand: `range` holds the bytes from `begin` of the file at path,
// which is read as d decided; forward only when its size is unknown.
RangeEnd checkInputRange(Input& range, int64_t begin, Decision d, const std::string& path,
                         const Settings& settings, Validators& validators,
                         const std::u16string& name, Sink& sink);

// The range's findings are those the whole file has there: it was validated, it ended
// where the next range reads on (or it is the last), and a range after the first said
// nothing that is said once per file.
bool joins(const std::optional<RangeEnd>& range, bool first, bool last);

// A range's findings held for their turn; its end is not told, the buffer is told it once
// the range's counts are set.
class RangeRecord : public Sink {
  public:
    explicit RangeRecord(FileBuffer& buffer) : buffer_(buffer) {}
    void finding(const std::string& source, const Finding& f) override {
        buffer_.finding(source, f);
    }
    void shown(const std::string& source, const ShownMessage& m) override {
        buffer_.shown(source, m);
    }
    void fileDone(const FileEnd& /*range*/) override {}

  private:
    FileBuffer& buffer_;
};
