/*
 * Filters findings before the next sink: unreported ones are only counted, shown messages wait in
 * a queue until a reported finding of their message arrives, and each file's end is told with its
 * counts lowered by what was dropped.
 */
#include "selectedfindings.h"

#include "kxapi/batcherr.h"

void SelectedFindings::finding(const std::string& source, const Finding& f) {
    if (!filter_.reports(f.codeName())) {
        ++left_;
        if (!f.check.empty()) ++dictionaryLeft_;
        return;
    }
    const int64_t message = f.where ? f.where->message : 0;
    // Queued messages numbered at or below this finding's message leave the queue, and the one
    // with exactly this number is passed on first. A finding with no place (message 0) leaves the
    // queue alone.
    while (message > 0 && !pending_.empty() && pending_.front().start.message <= message) {
        if (pending_.front().start.message == message) next_.shown(source, pending_.front());
        pending_.pop_front();
    }
    if (message > 0 && message != lastMessage_) {
        lastMessage_ = message;
        ++messagesReported_;
    }
    next_.finding(source, f);
}

void SelectedFindings::shown(const std::string& /*source*/, const ShownMessage& message) {
    pending_.push_back(message);
}

void SelectedFindings::fileDone(const FileEnd& file) {
    FileEnd told = file;
    if (left_ > 0) {
        told.findings -= left_;
        told.dictionaryFindings -= dictionaryLeft_;
        told.summary.messagesWithFindings = messagesReported_;
        if (told.findings == 0 && told.result == BATCH_CHECK_FAILED) told.result = BATCH_OK;
    }
    pending_.clear();
    left_ = dictionaryLeft_ = messagesReported_ = lastMessage_ = 0;
    next_.fileDone(told);
}
