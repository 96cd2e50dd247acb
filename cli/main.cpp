// kxvalidate: validates FIX files with the validator plug-in, as a host would.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "colour.h"
#include "commandline.h"
#include "diagnostics.h"
#include "htmlreport.h"
#include "input.h"
#include "paths.h"
#include "paths_config.h"
#include "plugin.h"
#include "progress.h"
#include "runner.h"
#include "terminal.h"

namespace {

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kNotValidated = 2;

int usageError(const std::string& message) {
    std::cerr << usageErrorText(message);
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

// The bytes of the whole run, or -1 when some file's are known only at its end.
int64_t runSize(const std::vector<std::string>& files) {
    int64_t total = 0;
    for (const std::string& file : files) {
        const int64_t size = presentedSize(file);
        if (size < 0) return -1;
        total += size;
    }
    return total;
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

    logInCompilersForm();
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
        // A schema that cannot be opened is said once, and the run stops.
        const std::string unopened =
            settings.schema && !settings.schema->empty() ? cannotOpen(*settings.schema) : "";
        if (!unopened.empty()) {
            std::cerr << "kxvalidate: cannot open " << *settings.schema << ": " << unopened << "\n";
            return kNotValidated;
        }
        settings.unicode =
            probe->GetOption(u"Unicode", value) == BATCH_OK && narrow(value) == "True";
    }

    std::ofstream reportFile;
    std::optional<HtmlReport> report;
    if (!cmd.report.empty()) {
        reportFile.open(cmd.report, std::ios::binary);
        if (!reportFile) {
            std::cerr << "kxvalidate: cannot write " << cmd.report << ": " << std::strerror(errno)
                      << "\n";
            return kNotValidated;
        }
        report.emplace(reportFile);
        settings.messagesShown = kMessagesShown;
    }
    const bool colour = colourWanted(isTerminal(stdout), std::getenv("NO_COLOR"));
    std::optional<Progress> progress;
    if (!cmd.quiet && isTerminal(stderr)) progress.emplace(stderr, runSize(cmd.files));
    settings.progress = progress ? &*progress : nullptr;

    Summary summary;
    validateFiles(plugin, options, settings, cmd.files, cmd.jobs, [&](const FileResult& r) {
        summary.add(r);
        if (report) report->add(r);
        if (cmd.quiet) return;
        const auto paused = progress ? progress->pause() : std::unique_lock<std::mutex>();
        printFile(std::cout, cmd.format, r, colour);
    });
    printSummary(std::cout, cmd.format, summary);
    std::cout.flush();
    if (report) {
        report->finish(summary);
        reportFile.close();
        if (!reportFile) {
            std::cerr << "kxvalidate: writing " << cmd.report << " failed\n";
            return kNotValidated;
        }
    }
    if (summary.notValidated > 0) return kNotValidated;
    return summary.findings > 0 ? kFindings : kClean;
}
