// kxvalidate: validates FIX files with the validator plug-in, as a host would.
#include <iostream>

#include "commandline.h"
#include "paths.h"
#include "paths_config.h"
#include "plugin.h"
#include "runner.h"

namespace {

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kNotValidated = 2;

int usageError(const std::string& message) {
    std::cerr << "kxvalidate: " << message << "\n" << usageText();
    return kNotValidated;
}

KXWString wide(const std::string& text) {
    KXWString w;
    w.Assign(text.c_str(), KX_CSET_DEFAULT);
    return w;
}

std::string narrow(const KXWString& text) {
    KXString n;
    n.Assign(text.c_str(), KX_CSET_DEFAULT, text.length());
    return std::string(n.c_str(), static_cast<size_t>(n.length()));
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cmd;
    const ParseResult parsed = parseCommandLine(argc, argv, cmd);
    switch (parsed.action) {
        case ParseResult::Help:
            std::cout << usageText();
            return kClean;
        case ParseResult::Version:
            std::cout << "kxvalidate " KXVFIX_VERSION "\n";
            return kClean;
        case ParseResult::UsageError:
            return usageError(parsed.error);
        case ParseResult::Run:
            break;
    }

    const Plugin plugin(cmd.plugin.empty() ? defaultPluginPath() : cmd.plugin);
    if (!plugin.error().empty()) {
        std::cerr << "kxvalidate: " << plugin.error() << "\n";
        return kNotValidated;
    }
    Settings settings;
    settings.framing = cmd.framing;
    settings.delimiter = cmd.delimiter;
    settings.schemaDir = bundledSchemaDir();
    ValidatorOptions options;
    if (cmd.unicode) options.emplace_back("Unicode", "True");
    options.insert(options.end(), cmd.options.begin(), cmd.options.end());
    {
        // Unknown option names are the user's mistake: refuse before any work. The
        // validator also says what the options mean for reading: the character set, and
        // whether a schema was given by name.
        const Plugin::ValidatorPtr probe = plugin.newValidator();
        if (!probe) {
            std::cerr << "kxvalidate: the plug-in could not make a validator\n";
            return kNotValidated;
        }
        const std::string unknown = applyOptions(*probe, options);
        if (!unknown.empty()) return usageError("the validator has no option " + unknown);
        const KXOptionDef* schemaOption = probe->FindOptionDef(u"SchemaFile");
        bool schemaGiven = cmd.schema.has_value();
        for (const auto& option : cmd.options)
            schemaGiven |= schemaOption != nullptr &&
                           probe->FindOptionDef(wide(option.first).c_str()) == schemaOption;
        if (cmd.schema) applyOptions(*probe, {{"SchemaFile", *cmd.schema}});
        applyOptions(*probe, cmd.options);
        KXWString value;
        if (schemaGiven && probe->GetOption(u"SchemaFile", value) == BATCH_OK)
            settings.schema = narrow(value);
        settings.unicode =
            probe->GetOption(u"Unicode", value) == BATCH_OK && narrow(value) == "True";
    }

    Summary summary;
    validateFiles(plugin, options, settings, cmd.files, cmd.jobs, [&](const FileResult& r) {
        summary.add(r);
        if (!cmd.quiet) printFile(std::cout, cmd.format, r);
    });
    printSummary(std::cout, cmd.format, summary);
    std::cout.flush();
    if (summary.notValidated > 0) return kNotValidated;
    return summary.findings > 0 ? kFindings : kClean;
}
