// Findings as one SARIF 2.1.0 log of one run, streamed: the head and the rules (one per
// code of the findings table) at once, each result the moment its finding is placed, and
// the end with the run's outcome. Nothing is held but the line being written.
#pragma once

#include <string>

#include "output.h"
#include "sink.h"

class SarifSink : public Sink {
  public:
    // Writes the log's head.
    SarifSink(Output& out, const std::string& version);

    void finding(const std::string& source, const Finding& f) override;
    void fileDone(const FileEnd& /*file*/) override {}
    // Ends the log: the run was carried out when every file was validated.
    void finish(const Summary& summary);

  private:
    Output& out_;
    bool first_ = true;
};

// A path as a URI reference: relative paths stay relative, absolute ones become file URIs,
// and every byte but letters, digits, "-._~" and the separators is percent-encoded.
std::string uriOf(const std::string& path);
