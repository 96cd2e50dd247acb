// The ranges of one file, validated apart (checkRange), told to a sink as the file itself:
// each finding and shown message placed in the file by the counts of the ranges before
// its own, at most the file's share of shown messages, and one end summed from theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rangecheck.h"
#include "sink.h"

class RangeJoin : public Sink {
  public:
    RangeJoin(Sink& to, size_t messagesShown) : to_(to), shownLeft_(messagesShown) {}

    // Before a range's findings: the byte it begins at.
    void startRange(int64_t begin) { begin_ = begin; }
    void finding(const std::string& source, const Finding& f) override;
    void shown(const std::string& source, const ShownMessage& message) override;
    // A range's end is taken by endRange instead.
    void fileDone(const FileEnd& /*range*/) override {}
    // After a range's findings: its counts, which move the places of the ranges after it.
    void endRange(const RangeEnd& range);
    // The rest of the file, from the range started last, could not be read again (why).
    void stopped(const std::string& why);
    // Tells the sink the file's end, once its last range has ended.
    void fileDone() { to_.fileDone(end_); }

  private:
    Location placed(Location at) const;

    Sink& to_;
    size_t shownLeft_;
    int64_t begin_ = 0;
    // Of the ranges ended: line breaks, characters after the last one, messages begun.
    int64_t lines_ = 0, columns_ = 0, messages_ = 0;
    bool started_ = false;  // end_ holds a range's end
    bool delimiterFound_ = false;
    FileEnd end_;
};
