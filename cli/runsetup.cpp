/*
 * Prepares a run in steps, and any step may stop it: first the dictionary checks, then the
 * settings taken from the command line. Last, a probe validator rejects unknown options and
 * reports the schema and character set that the options leave it with. Every refusal goes through
 * fail, which records the kind of error and its text in setup and returns false.
 */
#include "runsetup.h"

#include "input.h"
#include "kxutil/kxwstring.h"

namespace {

// Converts the command line's 8-bit text to the validator's wide strings, and back again, in the
// default character set.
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

bool fail(RunSetup& setup, RunSetup::Error error, std::string why) {
    setup.error = error;
    setup.why = std::move(why);
    return false;
}

}  // namespace

bool prepareRun(const Plugin& plugin, CommandLine& cmd, const std::string& schemaDir,
                const std::string& dictionaryDir, RunSetup& setup) {
    setup.dictionaries = std::make_unique<Dictionaries>(dictionaryDir);
    setup.judging = checksFor(cmd, *setup.dictionaries);
    setup.warnings = setup.judging.warnings;
    if (!setup.judging.error.empty())
        return fail(setup,
                    setup.judging.usageError ? RunSetup::Error::Usage : RunSetup::Error::Unreadable,
                    setup.judging.error);
    Settings& settings = setup.settings;
    settings.framing = cmd.framing;
    if (setup.judging.checks) {
        // When checks are asked for, the messages framing is used whatever framing the command
        // line gave.
        settings.checks = setup.judging.checks.get();
        settings.framing = Framing::Messages;
    }
    setup.names =
        std::make_unique<FindingNames>(*setup.dictionaries, cmd.dictionary, cmd.transport);
    settings.names = setup.names.get();
    settings.delimiter = cmd.delimiter;
    settings.schemaDir = schemaDir;
    settings.groups = &setup.groups;
    ValidatorOptions& options = setup.options;
    if (cmd.unicode) options.emplace_back("Unicode", "True");
    options.insert(options.end(), cmd.options.begin(), cmd.options.end());
    // Unknown option names are the user's mistake: refuse before any work. The validator
    // also says what the options mean for reading: the character set, and whether a schema
    // was given by name.
    const Plugin::ValidatorPtr probe = plugin.newValidator();
    if (!probe)
        return fail(setup, RunSetup::Error::Other, "the plug-in could not make a validator");
    const std::string unknown = applyOptions(*probe, options);
    if (!unknown.empty())
        return fail(setup, RunSetup::Error::Usage, "the validator has no option " + unknown);
    // An -o option counts as giving the schema when the validator resolves its name to the same
    // definition as SchemaFile, whatever name the user wrote.
    const KXOptionDef* schemaOption = probe->FindOptionDef(u"SchemaFile");
    bool schemaGiven = cmd.schema.has_value();
    for (const auto& option : cmd.options)
        schemaGiven |= schemaOption != nullptr &&
                       probe->FindOptionDef(wide(option.first).c_str()) == schemaOption;
    // The schema switch is applied before the -o options, so a SchemaFile among those options
    // wins; the value read back is the one the validator ends with.
    if (cmd.schema) applyOptions(*probe, {{"SchemaFile", *cmd.schema}});
    applyOptions(*probe, cmd.options);
    KXWString value;
    if (schemaGiven && probe->GetOption(u"SchemaFile", value) == BATCH_OK)
        settings.schema = narrow(value);
    // A schema that cannot be opened is said once, and the run stops.
    const std::string unopened =
        settings.schema && !settings.schema->empty() ? cannotOpen(*settings.schema) : "";
    if (!unopened.empty())
        return fail(setup, RunSetup::Error::Unreadable,
                    "cannot open " + *settings.schema + ": " + unopened);
    // Unicode counts only when the validator reports its option as exactly True.
    settings.unicode = probe->GetOption(u"Unicode", value) == BATCH_OK && narrow(value) == "True";
    return true;
}
