// Where findings go the moment they are placed: the text and JSON lines, the HTML report,
// or a buffer that holds a file's findings until its turn comes. Every call of one file
// comes from one thread; a run's files are told in the order given.
#pragma once

#include <string>

#include "finding.h"
#include "messagefields.h"

class Sink {
  public:
    virtual ~Sink() = default;
    virtual void finding(const std::string& source, const Finding& f) = 0;
    // A message with findings, kept whole to be shown, after or before its findings.
    virtual void shown(const std::string& /*source*/, const ShownMessage& /*message*/) {}
    virtual void fileDone(const FileEnd& file) = 0;
};
