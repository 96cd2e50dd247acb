// What the user asked for on the command line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codefilter.h"
#include "colour.h"
#include "finder.h"
#include "framing.h"

enum class OutputFormat { Text, Json, Sarif };

struct CommandLine {
    std::optional<std::string> schema;  // unset: chosen from the data; "" reaches the validator
    bool unicode = false;
    std::vector<std::pair<std::string, std::string>> options;  // -o NAME=VALUE, in order
    std::string plugin;                                        // empty: the installed plug-in
    OutputFormat format = OutputFormat::Text;
    CodeFilter codes;  // the findings reported
    ColourMode colour = ColourMode::Auto;
    std::string report;  // the HTML report to write; empty: none
    bool quiet = false;
    int jobs = 1;
    Framing framing = Framing::Auto;
    Delimiter delimiter;             // unknown: found from the data
    std::vector<std::string> files;  // "-" is standard input
    // The dictionary checks: on with any of these; dictionary, transport and settings are
    // paths, empty when not given.
    bool strict = false;
    std::string dictionary, transport, settings;
};

struct ParseResult {
    enum Action { Run, Help, Version, UsageError } action = Run;
    std::string error;  // for UsageError
};

// As getopt_long reads a command line: bundled short options, "--name=value", "--" ends
// the options, and options may follow the files.
ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& out);
const std::string& usageText();
// What a usage error prints: the error, then where to find help.
std::string usageErrorText(const std::string& error);
