// What a run needs before its first file, as the command line asks for it: the dictionary
// checks, the validator's options, the schema and the settings every file is read with.
// Shared by kxvalidate and the Python module, so that both refuse and read alike.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commandline.h"
#include "dictionaries.h"
#include "filecontext.h"
#include "findingnames.h"
#include "groupmembers.h"
#include "judging.h"
#include "plugin.h"
#include "validators.h"

struct RunSetup {
    RunSetup() = default;
    RunSetup(const RunSetup&) = delete;
    RunSetup& operator=(const RunSetup&) = delete;

    // Unreadable: a schema, dictionary or settings file that cannot be read.
    enum class Error { None, Usage, Unreadable, Other };
    Error error = Error::None;
    std::string why;                    // the error's text, without the program's name
    std::vector<std::string> warnings;  // of a settings file or a conversion

    std::unique_ptr<Dictionaries> dictionaries;  // read once for the checks and the names
    ChecksRequest judging;  // what settings.checks and a converted schema point at
    std::unique_ptr<FindingNames> names;
    GroupMembersBySchema groups;
    ValidatorOptions options;  // Unicode, then the user's -o options
    Settings settings;         // framing, delimiter, schema, checks, names and groups; no progress
};

// Fills setup from cmd (whose check switches it takes out of cmd.options); false, with
// setup.error and setup.why, when the run must not start. schemaDir and dictionaryDir: the
// bundled ones, each with a trailing separator. Nothing is validated.
bool prepareRun(const Plugin& plugin, CommandLine& cmd, const std::string& schemaDir,
                const std::string& dictionaryDir, RunSetup& setup);
