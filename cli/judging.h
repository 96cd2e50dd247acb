// What the command line asks of the dictionary checks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commandline.h"
#include "dictionarychecks.h"
#include "memoryschema.h"

struct ChecksRequest {
    std::unique_ptr<DictionaryChecks> checks;  // null: none asked for, or an error
    std::string error;                         // what stops the run
    bool usageError = false;                   // error is the user's use of the options
    std::vector<std::string> warnings;         // of a settings file or a conversion
    // The plug-in's schema converted from --dictionary, when no schema is given: cmd.schema
    // names it while it lives.
    std::unique_ptr<MemorySchema> schema;
};

// Takes the check switches (-o ValidateRequiredFields=N ...) out of cmd.options, leaving the
// validator's, and makes the checks that --strict, --dictionary, --transport and --settings
// ask for, every dictionary named read; with --dictionary and no schema given, the plug-in
// validates with the schema converted from it. read: where the dictionaries come from;
// outlives the checks.
ChecksRequest checksFor(CommandLine& cmd, Dictionaries& read);
