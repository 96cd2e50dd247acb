// Validates one file: reads it (a file, standard input or gzip), decides its framing, and
// validates it as one stream or message by message, each finding located in the file.
#pragma once

#include <optional>
#include <string>

#include "finder.h"
#include "framing.h"
#include "progress.h"
#include "report.h"
#include "validators.h"

struct Settings {
    Framing framing = Framing::Auto;
    Delimiter delimiter;  // unknown: found in each message
    bool unicode = false;
    std::optional<std::string> schema;  // one schema for every message (-s, -o SchemaFile)
    std::string schemaDir;              // the bundled schemas, with a trailing separator
    size_t messagesShown = 0;           // messages with findings kept whole, per file
    Progress* progress = nullptr;       // the run's progress line, when one is shown
};

// name: the source name under which this worker presents what it validates.
FileResult checkFile(const std::string& path, const Settings& settings, Validators& validators,
                     const std::u16string& name);
