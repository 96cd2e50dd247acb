// Validates files with validators from the plug-in, N files at once, each worker with its
// own validators and its own source name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "filecheck.h"
#include "plugin.h"
#include "report.h"
#include "validators.h"

// Validates every file with `jobs` workers and hands each result to `done` in the order of
// the files, on the calling thread.
void validateFiles(const Plugin& plugin, const ValidatorOptions& options, const Settings& settings,
                   const std::vector<std::string>& files, int jobs,
                   const std::function<void(const FileResult&)>& done);
