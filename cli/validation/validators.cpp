/*
 * Keeps one validator for each schema, made on first request. Later requests for that schema
 * return the same validator.
 */
#include "validators.h"

#include "kxutil/kxwstring.h"

std::string applyOptions(KXValidator& validator, const ValidatorOptions& options) {
    for (const auto& [name, value] : options) {
        KXWString wideName;
        KXWString wideValue;
        wideName.Assign(name.c_str(), KX_CSET_DEFAULT);
        wideValue.Assign(value.c_str(), KX_CSET_DEFAULT);
        // Stops at the first refused option, so later options are not set.
        if (validator.SetOption(wideName.c_str(), wideValue.c_str()) != BATCH_OK) return name;
    }
    return {};
}

KXValidator* Validators::forSchema(const std::string& schema) {
    auto it = bySchema_.find(schema);
    if (it == bySchema_.end()) {
        // Presented before the validator loads it, so the schema is read from the snapshot.
        snapshots_.present(schema);
        Plugin::ValidatorPtr made = plugin_.newValidator();
        if (!made) return nullptr;
        // Both results are ignored. A refused option does not stop the validator from being kept.
        applyOptions(*made, {{"SchemaFile", schema}});
        applyOptions(*made, options_);
        it = bySchema_.emplace(schema, std::move(made)).first;
    }
    return it->second.get();
}
