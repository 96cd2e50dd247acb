// kxvalidate's options, in one table: the parser reads them from it, --help lists them
// from it, and the build writes the manual page's OPTIONS section from it.
#pragma once

#include <cstddef>
#include <string>

// What getopt_long answers for an option without a short name.
enum LongOnly {
    kOptPlugin = 256,
    kOptFormat,
    kOptVersion,
    kOptFraming,
    kOptDelimiter,
    kOptReport,
    kOptStrict,
    kOptDictionary,
    kOptTransport,
    kOptSettings,
    kOptSelect,
    kOptIgnore,
    kOptColor,
};

struct OptionSpec {
    char shortName;  // 0 for none
    const char* longName;
    const char* value;    // the value's name in --help ("FILE"); null when it takes none
    const char* choices;  // the values it takes, "|" between, for the manual; null for any
    int code;             // what getopt_long answers: the short name, else a LongOnly
    const char* help;     // its --help column: lines of at most 53 characters
    const char* manual;   // its paragraph of the manual page, in roff
};

extern const OptionSpec kOptionSpecs[];
extern const size_t kOptionSpecCount;

// --help's list of options, a line per line of each option's help.
std::string optionsHelp();
// The manual page's OPTIONS items, in roff: a tagged paragraph per option.
std::string optionsManual();
