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
#include "htmlreport.h"
#include "input.h"
#include "lineoutput.h"
#include "output.h"
#include "paths.h"
#include "paths_config.h"
#include "plugin.h"
#include "progress.h"
#include "reportfile.h"
#include "runner.h"
#include "runsetup.h"
#include "sarif.h"
#include "selectedfindings.h"
#include "terminal.h"

namespace {

// Exit statuses: no findings; at least one finding; or some file not validated or the run unable
// to start.
constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kNotValidated = 2;

int usageError(const std::string& message) {
    std::cerr << usageErrorText(message);
    return kNotValidated;
}

// The bytes of the whole run, or -1 when some file's are known only at its end.
int64_t runSize(const std::vector<std::string>& files) {
    int64_t total = 0;
    for (const std::string& file : files) {
        const int64_t size = presentedSize(file);
        // One size known only at its end makes the whole total unknown, so Progress gets -1 rather
        // than a partial total.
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
        // Writes while the progress line is paused with its lock held, so terminal output does not
        // interleave with it; an empty lock holds nothing when there is no progress line.
        const auto paused = progress_ ? progress_->pause() : std::unique_lock<std::mutex>();
        lines_.finding(source, f);
        if (report_) report_->finding(source, f);
        check();
    }
    void shown(const std::string& source, const ShownMessage& message) override {
        if (report_) report_->shown(source, message);
    }
    void fileDone(const FileEnd& file) override {
        // summary counts every finished file; run() reads it afterwards for the totals and the
        // exit status.
        summary.add(file);
        const auto paused = progress_ ? progress_->pause() : std::unique_lock<std::mutex>();
        lines_.fileDone(file);
        if (report_) report_->fileDone(file);
        check();
    }

    Summary summary;

  private:
    // Checked after each write; once any output has failed, stop_ is set, which is the flag
    // validateFiles was given to end the run.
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
    // When closed.output is set, standard output's Output is given -1 instead of descriptor 1.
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
    // The plug-in named by --plugin, else the installed default; a load error ends the run before
    // any file is read.
    const Plugin plugin(cmd.plugin.empty() ? defaultPluginPath() : cmd.plugin);
    if (!plugin.error().empty()) {
        std::cerr << "kxvalidate: " << plugin.error() << "\n";
        return kNotValidated;
    }
    RunSetup setup;
    const bool prepared =
        prepareRun(plugin, cmd, bundledSchemaDir(), bundledDictionaryDir(), setup);
    for (const std::string& warning : setup.warnings)
        std::cerr << "kxvalidate: warning: " << warning << "\n";
    if (!prepared) {
        if (setup.error == RunSetup::Error::Usage) return usageError(setup.why);
        std::cerr << "kxvalidate: " << setup.why << "\n";
        return kNotValidated;
    }
    Settings& settings = setup.settings;
    const ValidatorOptions& options = setup.options;

    std::optional<ReportFile> reportFile;
    std::optional<HtmlReport> report;
    if (!cmd.report.empty()) {
        reportFile.emplace(cmd.report);
        if (!reportFile->error().empty()) {
            std::cerr << "kxvalidate: " << reportFile->error() << "\n";
            return kNotValidated;
        }
        report.emplace(reportFile->output(), setup.names.get());
        // With a report, the validator is asked for kMessagesShown messages, which shown() passes
        // to the report alone.
        settings.messagesShown = kMessagesShown;
    }
    Output out(closed.output ? -1 : 1, "standard output");
    const bool colour =
        colourWanted(cmd.colour, isTerminal(stdout), std::getenv("NO_COLOR"), std::getenv("TERM"));
    std::optional<Progress> progress;
    // A progress line only when not quiet and standard error is a terminal; its total comes from
    // runSize, -1 when unknown.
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
    // Findings go to whichever of the line or SARIF sinks was made; with no report, out is listed
    // twice, so check() never meets a null.
    RunOutputs outputs(lines ? static_cast<Sink&>(*lines) : *sarif, report ? &*report : nullptr,
                       settings.progress, stop, {&out, reportOutput ? reportOutput : &out});
    // SelectedFindings sits in front of outputs, so --select and --ignore drop findings before
    // anything writes or counts them.
    SelectedFindings selected(cmd.codes, outputs);
    std::string why;
    const bool held =
        validateFiles(plugin, options, settings, cmd.files, cmd.jobs, selected, stop, why);
    if (progress) progress->pause();  // the line cleared for good
    if (lines) lines->runDone(outputs.summary);
    if (sarif) sarif->finish(outputs.summary);
    const std::string unwritten = report ? report->finish(outputs.summary) : "";
    // The first failure wins: validation's own, then standard output's flush, then the report's
    // unwritten part; the report file is finished only when nothing failed before it.
    std::string failure = !held ? why : !out.flush() ? out.error() : unwritten;
    if (reportFile && failure.empty()) failure = reportFile->finish();
    if (!failure.empty()) {
        std::cerr << "kxvalidate: " << failure << "\n";
        return kNotValidated;
    }
    const Summary& summary = outputs.summary;
    // A file not validated makes the status 2 even when findings were written.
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
