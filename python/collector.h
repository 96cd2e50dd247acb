// Everything one validation hands its sink, kept for the caller: the file's findings in
// the order found, and what is said of the file at its end. Memory grows with the findings.
#pragma once

#include <vector>

#include "sink.h"

class Collector : public Sink {
  public:
    void finding(const std::string& /*source*/, const Finding& f) override {
        findings.push_back(f);
    }
    void fileDone(const FileEnd& file) override { end = file; }

    std::vector<Finding> findings;
    FileEnd end;
};
