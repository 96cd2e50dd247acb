// kxvalidate: validates FIX files with the validator plug-in, as a host would.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>

#include "colour.h"
#include "commandline.h"
#include "diagnostics.h"
#include "findingnames.h"
#include "groupmembers.h"
#include "htmlreport.h"
#include "input.h"
#include "judging.h"
#include "lineoutput.h"
#include "output.h"
#include "paths.h"
#include "paths_config.h"
#include "plugin.h"
#include "progress.h"
#include "reportfile.h"
#include "runner.h"
#include "sarif.h"
#include "selectedfindings.h"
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

// Everything the run writes, and the run's summary; asks the run to stop once an output
// has failed.
class RunOutputs : public Sink {
  public:
    RunOutputs(Sink& lines, HtmlReport* report, Progress* progress, std::atomic<bool>& stop,
               std::initializer_list<const Output*> outputs)
        : lines_(lines), report_(report), progress_(progress), stop_(stop), outputs_(outputs) {}

    void finding(const std::string& source, const Finding& f) override {
        const auto paused = progress_ ? progress_->pause() : std::unique_lock<std::mutex>();
        lines_.finding(source, f);
        if (report_) report_->finding(source, f);
        check();
    }
    void shown(const std::string& source, const ShownMessage& message) override {
        if (report_) report_->shown(source, message);
    }
    void fileDone(const FileEnd& file) override {
        summary.add(file);
        const auto paused = progress_ ? progress_->pause() : std::unique_lock<std::mutex>();
        lines_.fileDone(file);
        if (report_) report_->fileDone(file);
        check();
    }

    Summary summary;

  private:
    void check() {
        for (const Output* out : outputs_)
            if (out->failed()) stop_ = true;
    }

    Sink& lines_;  // standard output's
    HtmlReport* report_;
    Progress* progress_;
    std::atomic<bool>& stop_;
    std::vector<const Output*> outputs_;
};

int run(int argc, char** argv) {
    const ClosedStandard closed = reserveStandardDescriptors();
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
    Dictionaries dictionaries(bundledDictionaryDir());
    ChecksRequest judging = checksFor(cmd, dictionaries);
    for (const std::string& warning : judging.warnings)
        std::cerr << "kxvalidate: warning: " << warning << "\n";
    if (!judging.error.empty()) {
        if (judging.usageError) return usageError(judging.error);
        std::cerr << "kxvalidate: " << judging.error << "\n";
        return kNotValidated;
    }
    Settings settings;
    settings.framing = cmd.framing;
    if (judging.checks) {
        settings.checks = judging.checks.get();
        settings.framing = Framing::Messages;
    }
    FindingNames names(dictionaries, cmd.dictionary, cmd.transport);
    settings.names = &names;
    settings.delimiter = cmd.delimiter;
    settings.schemaDir = bundledSchemaDir();
    GroupMembersBySchema groups;
    settings.groups = &groups;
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

    std::optional<ReportFile> reportFile;
    std::optional<HtmlReport> report;
    if (!cmd.report.empty()) {
        reportFile.emplace(cmd.report);
        if (!reportFile->error().empty()) {
            std::cerr << "kxvalidate: " << reportFile->error() << "\n";
            return kNotValidated;
        }
        report.emplace(reportFile->output(), &names);
        settings.messagesShown = kMessagesShown;
    }
    Output out(closed.output ? -1 : 1, "standard output");
    const bool colour =
        colourWanted(cmd.colour, isTerminal(stdout), std::getenv("NO_COLOR"), std::getenv("TERM"));
    std::optional<Progress> progress;
    if (!cmd.quiet && isTerminal(stderr)) progress.emplace(stderr, runSize(cmd.files));
    settings.progress = progress ? &*progress : nullptr;

    std::optional<LineSink> lines;
    std::optional<SarifSink> sarif;
    if (cmd.format == OutputFormat::Sarif) {
        sarif.emplace(out, KXVFIX_VERSION);
    } else {
        lines.emplace(out, cmd.format, cmd.quiet, colour);
    }
    std::atomic<bool> stop{false};
    const Output* reportOutput = reportFile ? &reportFile->output() : nullptr;
    RunOutputs outputs(lines ? static_cast<Sink&>(*lines) : *sarif, report ? &*report : nullptr,
                       settings.progress, stop, {&out, reportOutput ? reportOutput : &out});
    SelectedFindings selected(cmd.codes, outputs);
    std::string why;
    const bool held =
        validateFiles(plugin, options, settings, cmd.files, cmd.jobs, selected, stop, why);
    if (progress) progress->pause();  // the line cleared for good
    if (lines) lines->runDone(outputs.summary);
    if (sarif) sarif->finish(outputs.summary);
    if (report) report->finish(outputs.summary);
    std::string failure = !held ? why : !out.flush() ? out.error() : "";
    if (reportFile && failure.empty()) failure = reportFile->finish();
    if (!failure.empty()) {
        std::cerr << "kxvalidate: " << failure << "\n";
        return kNotValidated;
    }
    const Summary& summary = outputs.summary;
    if (summary.notValidated > 0) return kNotValidated;
    return summary.findings > 0 ? kFindings : kClean;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("kxvalidate: out of memory\n", stderr);
        return kNotValidated;
    }
}
