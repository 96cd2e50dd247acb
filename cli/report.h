// How findings reach the user: text lines or JSON lines, each file's summary and the
// closing one.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commandline.h"
#include "escape.h"
#include "location.h"
#include "messagefields.h"

struct Finding {
    int32_t kind;
    std::string file;  // the error's own file: source, schema path or "?"
    std::string message;
    int32_t result = 0;  // of the validation that found it
    std::optional<Location> where;
};

struct FileSummary {
    std::string framing;  // "stream" or "messages"; empty when the file was not read
    std::string delimiter;
    int64_t messages = 0;  // validated
    int64_t messagesWithFindings = 0;
    int64_t linesPassedOver = 0;
};

struct FileResult {
    std::string source;
    int32_t result = 0;
    std::vector<Finding> findings;
    FileSummary summary;
    std::vector<ShownMessage> shown;  // its first messages with findings, kept for --report
};

struct Summary {
    int files = 0;
    int findings = 0;
    int notValidated = 0;
    int64_t messages = 0;
    int64_t messagesWithFindings = 0;
    int64_t linesPassedOver = 0;

    void add(const FileResult& file);
};

const char* kindName(int32_t kind);

// The file's findings, then its summary when it was read; colour: the kinds and places of
// text lines coloured.
void printFile(std::ostream& out, OutputFormat format, const FileResult& file, bool colour = false);
void printSummary(std::ostream& out, OutputFormat format, const Summary& summary);
