/*
 * Turns the command line's check options into a ChecksRequest. checksFor() sorts the -o pairs into
 * check switches and validator options, and builds DictionaryChecks either from a settings file or
 * from --dictionary and --transport, with the switches laid over. It has every named dictionary
 * read, and when no schema is given it converts --dictionary into an in-memory schema that
 * cmd.schema then names. Any error returns at once with the request's error set.
 */
#include "judging.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "schemawriter.h"

namespace {

bool namesSchema(const std::string& option) {
    const std::string name = "schemafile";
    return option.size() == name.size() &&
           std::equal(option.begin(), option.end(), name.begin(), [](char a, char b) {
               // Only the option's characters are lowered, so any case of the all-lowercase name
               // matches: SchemaFile and SCHEMAFILE both do.
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

ChecksRequest checksFor(CommandLine& cmd, Dictionaries& read) {
    ChecksRequest r;
    const auto fail = [&r](std::string error, bool usage) {
        r.error = std::move(error);
        r.usageError = usage;
        // Moves r out as the result; every caller returns it at once, so r is not touched after
        // the move.
        return std::move(r);
    };
    std::vector<std::pair<std::string, std::string>> switches, options;
    for (auto& option : cmd.options) {
        // A scratch switch set, used only to learn whether the name is a check switch; the real
        // switches are set later by apply.
        kxdict::CheckSwitches probe;
        switch (kxdict::setSwitch(probe, option.first, option.second)) {
            case kxdict::SwitchSetting::Set:
                switches.push_back(std::move(option));
                break;
            case kxdict::SwitchSetting::BadValue:
                return fail("-o " + option.first + " takes Y or N, not " + option.second, true);
            case kxdict::SwitchSetting::UnknownName:
                options.push_back(std::move(option));
                break;
        }
    }
    cmd.options = std::move(options);
    // Without --strict no checks are made and checks stays null, but a check switch given anyway
    // is a usage error.
    if (!cmd.strict) {
        if (!switches.empty())
            return fail("-o " + switches.front().first +
                            " sets a check of --strict: give --strict, --dictionary or --settings",
                        true);
        return r;
    }
    // The command line's switches override the settings file's.
    const auto apply = [&switches](kxdict::SessionSettings& s) {
        for (const auto& [name, value] : switches) kxdict::setSwitch(s.switches, name, value);
    };
    if (!cmd.settings.empty()) {
        kxdict::SettingsReport report;
        std::vector<kxdict::SessionSettings> sessions =
            kxdict::readSessionSettings(cmd.settings, report);
        r.warnings = std::move(report.warnings);
        if (!report.errors.empty()) {
            std::string errors;
            for (const std::string& e : report.errors) errors += (errors.empty() ? "" : "\n") + e;
            return fail(errors, false);
        }
        // Applied after the file is read, so each session's switches from the file are overridden
        // by the command line's, in the order given.
        for (kxdict::SessionSettings& s : sessions) apply(s);
        r.checks = std::make_unique<DictionaryChecks>(read, std::move(sessions));
    } else {
        kxdict::SessionSettings every;
        every.dataDictionary = every.appDataDictionary = cmd.dictionary;
        every.transportDataDictionary = cmd.transport;
        apply(every);
        r.checks = std::make_unique<DictionaryChecks>(read, std::move(every));
    }
    std::string error;
    if (!r.checks->readNamed(error)) {
        r.checks.reset();
        return fail(error, false);
    }
    const bool schemaGiven =
        cmd.schema || std::any_of(cmd.options.begin(), cmd.options.end(),
                                  [](const auto& option) { return namesSchema(option.first); });
    // No conversion when a schema is given, either by -s or as -o SchemaFile=...
    if (cmd.dictionary.empty() || schemaGiven) return r;
    // The user's fields known to the plug-in's walk too.
    const kxdict::Dictionary* application = r.checks->dictionary(cmd.dictionary, error);
    const kxdict::Dictionary* transport = nullptr;
    // From major version 5 on, a transport dictionary is read too, the bundled FIXT11.xml unless
    // --transport names one.
    if (application->major >= 5) {
        const std::string path =
            cmd.transport.empty() ? r.checks->bundledDir() + "FIXT11.xml" : cmd.transport;
        transport = r.checks->dictionary(path, error);
        if (transport == nullptr) return fail(error, false);
    }
    kxdict::SchemaText converted = kxdict::schemaFor(*application, transport);
    for (std::string& warning : converted.warnings)
        r.warnings.push_back(cmd.dictionary + ": " + std::move(warning));
    if (!converted.error.empty()) return fail(cmd.dictionary + ": " + converted.error, false);
    r.schema = std::make_unique<MemorySchema>(converted.text);
    // An empty path is taken as the schema's failure, with its error() as the reason.
    if (r.schema->path().empty()) return fail(r.schema->error(), false);
    cmd.schema = r.schema->path();
    return r;
}
