// Findings as lines: text for people, or JSON objects, one per line, each written the
// moment it is found; then each file's summary and the run's.
#pragma once

#include <string>

#include "commandline.h"
#include "escape.h"
#include "output.h"
#include "sink.h"

const char* kindName(int32_t kind);
// A finding as one JSON object, as --format json writes it.
std::string findingJson(const Finding& f, const std::string& source);
// What is said of a file at its end, as the JSON object of "file_summary".
std::string fileSummaryJson(const FileEnd& file);

class LineSink : public Sink {
  public:
    // quiet: only the run's summary is written. colour: kinds and places of text lines
    // coloured.
    LineSink(Output& out, OutputFormat format, bool quiet, bool colour)
        : out_(out), format_(format), quiet_(quiet), colour_(colour) {}

    void finding(const std::string& source, const Finding& f) override;
    void fileDone(const FileEnd& file) override;
    void runDone(const Summary& summary);

  private:
    Output& out_;
    OutputFormat format_;
    bool quiet_;
    bool colour_;
};
