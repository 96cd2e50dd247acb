// The validators of one worker: one per schema, since a validator keeps the last schema
// it loaded.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plugin.h"
#include "schemasnapshots.h"

using ValidatorOptions = std::vector<std::pair<std::string, std::string>>;

// Applies the options in order; the name of the first the validator does not know, or
// empty when all were taken.
std::string applyOptions(KXValidator& validator, const ValidatorOptions& options);

class Validators {
  public:
    // options: set after SchemaFile, in order (Unicode, the user's -o options). Each schema
    // is read through the run's snapshots.
    Validators(const Plugin& plugin, ValidatorOptions options, SchemaSnapshots& snapshots)
        : plugin_(plugin), options_(std::move(options)), snapshots_(snapshots) {}

    // The worker's validator for a schema, made on first use; null when the plug-in
    // cannot make one.
    KXValidator* forSchema(const std::string& schema);

  private:
    const Plugin& plugin_;
    ValidatorOptions options_;
    SchemaSnapshots& snapshots_;
    std::map<std::string, Plugin::ValidatorPtr> bySchema_;
};
