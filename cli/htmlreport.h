// The report of a run as one HTML page (--report): each file's summary, its findings by
// kind and by tag as charts, and its first messages with findings as tables of their
// fields. The page needs nothing else: styles inline, no script, nothing fetched. It is
// written file by file as results come, so that a run holds one file's messages at a time.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fieldnames.h"
#include "report.h"

// Messages with findings a file's section shows whole; the rest are counted.
constexpr size_t kMessagesShown = 50;

class HtmlReport {
  public:
    explicit HtmlReport(std::ostream& out);
    void add(const FileResult& file);
    // The run's summary and the end of the page.
    void finish(const Summary& summary);

  private:
    const FieldNames& namesOf(const std::string& schema);
    void message(const ShownMessage& shown, const std::vector<const Finding*>& findings);

    std::ostream& out_;
    std::map<std::string, FieldNames> names_;  // by schema path, read once
    std::string rows_;                         // the run's table of files
    int files_ = 0;
};

// Data as page text: control characters escaped as in the text output, markup characters
// as entities, and anything not ASCII as a character reference, whatever the program's
// character set.
std::string htmlText(const std::string& text);
