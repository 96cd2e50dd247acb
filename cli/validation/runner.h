// Validates files with validators from the plug-in, N files at once, each worker with its
// own validators and its own source name; findings reach the sink in the order of the
// files, the first file's as they are found, the others' once their turn comes.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "filecheck.h"
#include "plugin.h"
#include "validators.h"

// Validates every file with `jobs` workers, handing the sink everything in the order of
// the files, on the calling thread. Stops before the next file once `stop` is set. False,
// with why set, when a file's findings could not be held for their turn.
bool validateFiles(const Plugin& plugin, const ValidatorOptions& options, const Settings& settings,
                   const std::vector<std::string>& files, int jobs, Sink& sink,
                   const std::atomic<bool>& stop, std::string& why);
