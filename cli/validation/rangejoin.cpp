/*
 * Forwards the findings and shown messages of one file's ranges to a single sink. Each location is
 * moved by the line, column, message and byte counts of the ranges before it. startRange must come
 * before a range's findings, and endRange after them, to advance those counts. shownLeft_ caps the
 * shown messages across all ranges. The first range's end is copied, later ends are summed into
 * it, and the largest result is kept.
 */
#include "rangejoin.h"

#include <algorithm>

#include "kxapi/batcherr.h"

Location RangeJoin::placed(Location at) const {
    if (at.offset >= 0) at.offset += begin_;
    if (at.line > 0) {
        if (at.line == 1 && at.column > 0) at.column += columns_;
        at.line += lines_;
    }
    if (at.message > 0) at.message += messages_;
    return at;
}

void RangeJoin::finding(const std::string& source, const Finding& f) {
    if (!f.where) {
        to_.finding(source, f);
        return;
    }
    Finding moved = f;
    moved.where = placed(*f.where);
    to_.finding(source, moved);
}

void RangeJoin::shown(const std::string& source, const ShownMessage& message) {
    // Once the file's share is used up, further shown messages are dropped.
    if (shownLeft_ == 0) return;
    --shownLeft_;
    ShownMessage moved = message;
    moved.start = placed(message.start);
    for (ShownField& field : moved.fields) field.offset += begin_;
    to_.shown(source, moved);
}

void RangeJoin::endRange(const RangeEnd& range) {
    const FileEnd& e = range.end;
    if (!started_) {
        end_ = e;
        started_ = true;
    } else {
        end_.result = std::max(end_.result, e.result);
        end_.findings += e.findings;
        end_.dictionaryFindings += e.dictionaryFindings;
        end_.summary.messages += e.summary.messages;
        end_.summary.messagesWithFindings += e.summary.messagesWithFindings;
        end_.summary.linesPassedOver += e.summary.linesPassedOver;
    }
    // The file's delimiter is the first one found in it.
    const TextEnd& text = range.text;
    if (!delimiterFound_ && !text.delimiter.empty()) {
        end_.summary.delimiter = text.delimiter;
        delimiterFound_ = true;
    }
    // A range with no line break extends the earlier line. columns_ of 7 plus a break-free range
    // with lastColumns 5 gives 12; with a break it is just lastColumns.
    columns_ = text.lastColumns + (text.lineBreaks == 0 ? columns_ : 0);
    lines_ += text.lineBreaks;
    messages_ += text.messages;
}

void RangeJoin::stopped(const std::string& why) {
    // The stop is placed at the start of the range begun last, one past the counts of the ranges
    // that ended.
    Location where;
    where.offset = begin_;
    where.line = lines_ + 1;
    where.column = columns_ + 1;
    to_.finding(end_.source, Finding::fromHost(KXFinding::ReadingStopped, end_.source, why, where));
    ++end_.findings;
    end_.result = BATCH_NOT_PERFORMED;
}
