// The file --report writes: opened at the start of the run, and removed unless the run
// completes it, so that a page cut short is never left behind.
#pragma once

#include <memory>
#include <string>

#include "output.h"

class ReportFile {
  public:
    explicit ReportFile(std::string path);
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile();

    // Why the file could not be opened; empty when it was.
    const std::string& error() const { return error_; }
    Output& output() { return *output_; }
    // Writes the rest and closes the file: empty when all of it reached the file, else why
    // (and the file is removed).
    std::string finish();

  private:
    std::string path_;
    int32_t fd_ = -1;
    std::unique_ptr<Output> output_;
    std::string error_;
    bool complete_ = false;
};
