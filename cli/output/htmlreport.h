// The report of a run as one HTML page (--report): each file's summary, its findings by
// kind and by tag as charts, and its first messages with findings as tables of their
// fields. The page needs nothing else: styles inline, no script, nothing fetched. It is
// written file by file as findings come; what a file's section needs is held in bounded
// memory (its first messages with findings, counts, the first of its other findings).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "findingnames.h"
#include "output.h"
#include "sink.h"

// Messages with findings a file's section shows whole; the rest are counted.
constexpr size_t kMessagesShown = 50;

class HtmlReport : public Sink {
  public:
    // names: what names the fields shown; null for none. Outlives this.
    HtmlReport(Output& out, FindingNames* names);
    void finding(const std::string& source, const Finding& f) override;
    void shown(const std::string& source, const ShownMessage& message) override;
    void fileDone(const FileEnd& file) override;
    // The run's summary and the end of the page.
    void finish(const Summary& summary);

  private:
    // What a file's section shows, gathered as its findings come.
    struct Digest {
        std::map<int32_t, int64_t> kinds;
        std::map<std::string, int64_t> tags;
        std::map<int64_t, std::vector<Finding>> byMessage;  // its first messages with findings
        std::vector<ShownMessage> shown;
        std::vector<Finding> others;  // the program's own, and those about no message
        int64_t othersLeft = 0;
    };

    void message(const ShownMessage& shown, const std::vector<Finding>& findings);

    Output& out_;
    Digest file_;
    FindingNames* names_;
    std::string rows_;  // the run's table of files
    int files_ = 0;
};

// Data as page text: control characters escaped as in the text output, markup characters
// as entities, and anything not ASCII as a character reference, whatever the program's
// character set.
std::string htmlText(const std::string& text);
