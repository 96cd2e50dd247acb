// A regular file validated a byte range at a time in the messages framing, so that ranges
// can be validated apart (on other threads or machines) and put together again: each range
// is read as a file of its own, with the whole file's framing decision, and says how far it
// moves the line and message numbers of the ranges after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "filecontext.h"

struct RangeEnd {
    FileEnd end;              // what checkFile would say of the range as a file
    int64_t lineBreaks = 0;   // line breaks in the range, as editors count them
    int64_t lastColumns = 0;  // characters after the last line break
    int64_t messages = 0;     // messages begun in the range, validated or not
    std::string delimiter;    // the first message delimiter found; empty for none
    bool endsClean = false;   // ends outside every message, nothing in it left undecided
};

// Why the file cannot be validated in ranges with these settings: it is not a regular,
// uncompressed 8-bit file read message by message, or the dictionary checks run (they say
// some things once per file). Empty when it can.
std::string whyNotInRanges(const std::string& path, const Settings& settings);

// Validates bytes [begin, end) of the file, findings placed as if the range were the whole
// file (offsets, lines, columns and message numbers from its start) and handed to the sink,
// which is then told the range's end. A range that follows one whose endsClean is true
// reads as the whole file reads from there, but for those places. Nothing, and nothing
// told, when whyNotInRanges refuses the file now.
std::optional<RangeEnd> checkRange(const std::string& path, int64_t begin, int64_t end,
                                   const Settings& settings, Validators& validators,
                                   const std::u16string& name, Sink& sink);
