/*
 * Turns the command words into a CommandLine: getopt_long, driven by a table built from
 * kOptionSpecs, yields each option's code, and take stores its value or returns an error text.
 * Flags with no value are set in the loop itself. Help and version end the parse at once. After
 * the options, the remaining words become the files, and rules that join several options are
 * checked in turn. The first failure becomes a UsageError carrying its text.
 */
#include "commandline.h"

#include <getopt.h>

#include <cstdlib>
#include <vector>

#include "optiontable.h"

namespace {

// getopt_long's view of the table, and its short options; the leading ":" tells a missing
// value from an unknown option.
struct GetoptTable {
    // One entry per spec, in table order, then an all-zero entry, which getopt_long needs to find
    // the array's end.
    std::vector<option> options;
    std::string shorts = ":";

    GetoptTable() {
        for (size_t i = 0; i < kOptionSpecCount; ++i) {
            const OptionSpec& o = kOptionSpecs[i];
            const int has = o.value ? required_argument : no_argument;
            options.push_back({o.longName, has, nullptr, o.code});
            // For example, a spec 's' that takes a value followed by a flag 'q' makes shorts
            // ":s:q".
            if (o.shortName != 0) shorts += std::string(1, o.shortName) + (o.value ? ":" : "");
        }
        options.push_back({nullptr, 0, nullptr, 0});
    }
};

// Takes one option's value; an error text, or empty.
std::string take(int code, const std::string& value, CommandLine& out) {
    // Codes not listed here, the flags and help among them, fall to default and change nothing,
    // since the loop has already handled them.
    switch (code) {
        case 's':
            out.schema = value;
            break;
        case 'o': {
            // The split is at the first '=': "a=b=c" gives "a" and "b=c", and "a=" gives an empty
            // value. "=b" is refused because it has no name.
            const size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                return "--option takes NAME=VALUE, not " + value;
            out.options.emplace_back(value.substr(0, eq), value.substr(eq + 1));
            break;
        }
        case 'j': {
            char* end = nullptr;
            const long jobs = std::strtol(value.c_str(), &end, 10);
            // end at the start means no digits, and a non-zero *end means trailing text such as
            // "8x". "0" and "300" parse but are out of range.
            if (end == value.c_str() || *end != 0 || jobs < 1 || jobs > 256)
                return "--jobs takes a number from 1 to 256, not " + value;
            out.jobs = static_cast<int>(jobs);
            break;
        }
        case kOptPlugin:
            out.plugin = value;
            break;
        case kOptFormat:
            if (value == "text") {
                out.format = OutputFormat::Text;
            } else if (value == "json") {
                out.format = OutputFormat::Json;
            } else if (value == "sarif") {
                out.format = OutputFormat::Sarif;
            } else {
                return "--format takes text, json or sarif, not " + value;
            }
            break;
        case kOptSelect:
        case kOptIgnore: {
            // select and ignore return the first code they do not know, if any.
            const std::optional<std::string> unknown =
                code == kOptSelect ? out.codes.select(value) : out.codes.ignore(value);
            if (unknown)
                return std::string(code == kOptSelect ? "--select" : "--ignore") +
                       " takes finding codes such as KX201 or families such as KX4, not '" +
                       *unknown + "'";
            break;
        }
        case kOptColor:
            if (value == "auto") {
                out.colour = ColourMode::Auto;
            } else if (value == "always") {
                out.colour = ColourMode::Always;
            } else if (value == "never") {
                out.colour = ColourMode::Never;
            } else {
                return "--color takes auto, always or never, not " + value;
            }
            break;
        case kOptFraming:
            if (value == "auto") {
                out.framing = Framing::Auto;
            } else if (value == "stream") {
                out.framing = Framing::Stream;
            } else if (value == "messages") {
                out.framing = Framing::Messages;
            } else {
                return "--framing takes auto, stream or messages, not " + value;
            }
            break;
        case kOptDelimiter:
            if (!Delimiter::parse(value, out.delimiter))
                return "--delimiter takes one character (SOH, |, ;, ^ ...) or SOH as text (^A, "
                       "\\x01, "
                       "\\001, <SOH>, [SOH]), not " +
                       value;
            break;
        case kOptDictionary:
            out.dictionary = value;
            break;
        case kOptTransport:
            out.transport = value;
            break;
        case kOptSettings:
            out.settings = value;
            break;
        case kOptReport:
            // Only --report refuses an empty value; the other options that take a path store "" as
            // given.
            if (value.empty()) return "--report takes the name of the page to write";
            out.report = value;
            break;
        default:
            break;
    }
    return {};
}

}  // namespace

const std::string& usageText() {
    // Built once, on the first call, and kept for later calls.
    static const std::string text =
        "usage: kxvalidate [options] FILE...\n"
        "Validates FIX tag=value files against a schema specification. FILE - is standard\n"
        "input; a FILE compressed with gzip, xz, zstd or bzip2 is decompressed as it is\n"
        "read.\n\n" +
        optionsHelp() +
        "\nExit status: 0 no findings, 1 findings, 2 a file not validated or a usage error.\n";
    return text;
}

std::string usageErrorText(const std::string& error) {
    return "kxvalidate: " + error + "\nTry 'kxvalidate --help' for more information.\n";
}

ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& out) {
    ParseResult result;
    // Records the error and returns a copy of the result, so each failure is a single return
    // statement.
    auto fail = [&result](std::string message) {
        result.action = ParseResult::UsageError;
        result.error = std::move(message);
        return result;
    };
    // getopt_long reorders the vector it reads: it reads a copy.
    std::vector<std::string> words(argv, argv + argc);
    // word.data() gives writable pointers into the copies, so words must outlive the parse. The
    // null at the end matches argv's form.
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    static const GetoptTable table;
    // Silences getopt's own messages, so every error reaches the user through fail.
    opterr = 0;
    // With glibc, 0 rather than 1 also resets its internal scanning state, so a second parse in
    // the same process starts clean.
    optind = 0;  // starts afresh
    for (;;) {
        const int code =
            getopt_long(argc, args.data(), table.shorts.c_str(), table.options.data(), nullptr);
        if (code == -1) break;
        const std::string word = args[optind - 1];
        if (code == '?') {
            // optopt is set for an unknown short option and is 0 for an unknown long one, so then
            // the whole word is shown.
            return fail("unknown option " +
                        (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : word));
        }
        // ':' is returned only because shorts begins with ':'; without it, a missing value would
        // come back as '?'.
        if (code == ':') return fail("option " + word + " needs a value");
        if (code == 'h') {
            result.action = ParseResult::Help;
            return result;
        }
        if (code == kOptVersion) {
            result.action = ParseResult::Version;
            return result;
        }
        if (code == 'u') out.unicode = true;
        if (code == 'q') out.quiet = true;
        if (code == kOptStrict) out.strict = true;
        // optarg is null for flags, which reach take as "".
        const std::string error = take(code, optarg != nullptr ? optarg : "", out);
        if (!error.empty()) return fail(error);
    }
    // getopt_long has moved the non-options in args, not argv, to the end, so files given before
    // or after options are all collected from optind on.
    for (int i = optind; i < argc; ++i) out.files.emplace_back(args[static_cast<size_t>(i)]);
    if (out.files.empty()) return fail("no file to validate");
    // An unknown delimiter passes here: only one known to be other than SOH is refused.
    if (out.framing == Framing::Stream && out.delimiter.known() && !out.delimiter.isSoh())
        return fail("--framing stream reads fields separated by SOH only");
    if (!out.settings.empty() && (!out.dictionary.empty() || !out.transport.empty()))
        return fail(
            "--settings names the dictionaries: --dictionary and --transport cannot be "
            "given with it");
    // Strict is forced on before the next check, so "--dictionary x --framing stream" fails there.
    if (!out.dictionary.empty() || !out.transport.empty() || !out.settings.empty())
        out.strict = true;
    if (out.strict && out.framing == Framing::Stream)
        return fail(
            "the dictionary checks judge each message: --framing stream cannot be used "
            "with --strict, --dictionary or --settings");
    return result;
}
