// The one place --select and --ignore act: between the validation and every sink, so that
// a finding not reported is written nowhere and counted nowhere.
#pragma once

#include <deque>

#include "codefilter.h"
#include "sink.h"

class SelectedFindings : public Sink {
  public:
    SelectedFindings(const CodeFilter& filter, Sink& next) : filter_(filter), next_(next) {}

    void finding(const std::string& source, const Finding& f) override;
    // Held until a reported finding of its message comes, dropped once a later message's
    // does: a message kept to be shown comes before its findings, which come in order of
    // place (at most as many as a file shows).
    void shown(const std::string& source, const ShownMessage& message) override;
    // A file with findings left out is told with its counts less theirs, its messages with
    // findings those with a finding reported, and a result of 0 when none is left.
    void fileDone(const FileEnd& file) override;

  private:
    const CodeFilter& filter_;
    Sink& next_;
    std::deque<ShownMessage> pending_;
    // Of the file being told.
    int64_t left_ = 0, dictionaryLeft_ = 0, messagesReported_ = 0, lastMessage_ = 0;
};
