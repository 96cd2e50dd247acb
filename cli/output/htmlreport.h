// The report of a run as one HTML page (--report): at the top, every finding of every file
// in one table, each row linked to its message; then for each file its summary, charts of
// its findings by kind, MsgType and field, and its messages with findings, folded, showing
// their faulty fields. The page needs nothing else: styles inline, no script, nothing
// fetched.
//
// It is written as findings come. Rows go to the page at once; the files' sections wait in
// a Spill (1 MiB in memory, the rest in a temporary file) and follow the table. A file
// holds only the message being gathered (its fields, at most kShownUnits characters, and
// kFindingsPerMessage findings), its counts and its first kOthersListed other findings.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "findingnames.h"
#include "messagearticle.h"
#include "output.h"
#include "reporttext.h"
#include "sink.h"
#include "spill.h"

// Findings of a file listed in the table; past this many they are counted by code.
constexpr size_t kFindingsListed = 10000;
// Messages of a file kept to be shown: as many as its listed findings may lie in.
constexpr size_t kMessagesShown = kFindingsListed;
// Findings a message holds to be shown beside its fields; the rest are counted.
constexpr size_t kFindingsPerMessage = 1000;
// Findings about no message listed under a file's summary.
constexpr size_t kOthersListed = 1000;

class HtmlReport : public Sink {
  public:
    // names: what names the fields shown; null for none. Outlives this.
    HtmlReport(Output& out, FindingNames* names);
    void finding(const std::string& source, const Finding& f) override;
    void shown(const std::string& source, const ShownMessage& message) override;
    void fileDone(const FileEnd& file) override;
    // The files' sections, the run's summary and the end of the page: empty when written
    // (to the output, which checks its own writes), else why not.
    std::string finish(const Summary& summary);

  private:
    // A count with the name it is shown with.
    struct Named {
        std::string name;
        int64_t count = 0;
    };
    // What the file being told needs for its section, gathered as its findings come.
    struct FileState {
        std::map<int32_t, int64_t> kinds;
        std::map<std::string, Named> msgTypes, tags;
        int64_t listed = 0;
        std::map<std::string, int64_t> unlisted;  // by code
        std::vector<Finding> others;              // the program's own, and those about no message
        int64_t othersLeft = 0;
        ReportedMessage message;  // the message being gathered; number 0 for none
        std::optional<FindingNames::Message> names;  // of that message
        std::optional<ShownMessage> next;            // kept before its findings came
        std::set<int64_t> articles;                  // messages written
        bool begun = false;                          // its section's heading written
    };

    std::string fileId() const { return "file-" + std::to_string(files_ + 1); }
    std::string messageId(int64_t message) const {
        return "m-" + std::to_string(files_ + 1) + "-" + std::to_string(message);
    }
    void begin(const std::string& source);
    void count(const Finding& f);
    void row(const std::string& source, const Finding& f, const std::string& anchor);
    void gather(const Finding& f);
    // The name of a tag a finding concerns: its own, or from its message's dictionary.
    std::string fieldName(const Finding& f, const std::string& tag) const;
    void writeMessage();

    Output& out_;
    Spill sections_;
    FindingNames* names_;
    FileState file_;
    std::string rows_;  // the run's table of files
    int64_t files_ = 0;
    int64_t listedInRun_ = 0;
};
