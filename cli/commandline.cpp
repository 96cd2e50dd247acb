#include "commandline.h"

#include <getopt.h>

#include <cstdlib>

namespace {

enum LongOnly {
    kPlugin = 256,
    kFormat,
    kVersion,
    kFraming,
    kDelimiter,
    kReport,
    kStrict,
    kDictionary,
    kTransport,
    kSettings,
    kSelect,
    kIgnore,
    kColor,
};

const option kOptions[] = {
    {"schema", required_argument, nullptr, 's'},
    {"unicode", no_argument, nullptr, 'u'},
    {"option", required_argument, nullptr, 'o'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"plugin", required_argument, nullptr, kPlugin},
    {"format", required_argument, nullptr, kFormat},
    {"version", no_argument, nullptr, kVersion},
    {"framing", required_argument, nullptr, kFraming},
    {"delimiter", required_argument, nullptr, kDelimiter},
    {"report", required_argument, nullptr, kReport},
    {"strict", no_argument, nullptr, kStrict},
    {"dictionary", required_argument, nullptr, kDictionary},
    {"transport", required_argument, nullptr, kTransport},
    {"settings", required_argument, nullptr, kSettings},
    {"select", required_argument, nullptr, kSelect},
    {"ignore", required_argument, nullptr, kIgnore},
    {"color", required_argument, nullptr, kColor},
    {nullptr, 0, nullptr, 0},
};
// The leading ":" tells a missing value from an unknown option.
constexpr const char* kShort = ":s:uo:j:qh";

// Takes one option's value; an error text, or empty.
std::string take(int code, const std::string& value, CommandLine& out) {
    switch (code) {
        case 's':
            out.schema = value;
            break;
        case 'o': {
            const size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                return "--option takes NAME=VALUE, not " + value;
            out.options.emplace_back(value.substr(0, eq), value.substr(eq + 1));
            break;
        }
        case 'j': {
            char* end = nullptr;
            const long jobs = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != 0 || jobs < 1 || jobs > 256)
                return "--jobs takes a number from 1 to 256, not " + value;
            out.jobs = static_cast<int>(jobs);
            break;
        }
        case kPlugin:
            out.plugin = value;
            break;
        case kFormat:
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
        case kSelect:
        case kIgnore: {
            const std::optional<std::string> unknown =
                code == kSelect ? out.codes.select(value) : out.codes.ignore(value);
            if (unknown)
                return std::string(code == kSelect ? "--select" : "--ignore") +
                       " takes finding codes such as KX201 or families such as KX4, not '" +
                       *unknown + "'";
            break;
        }
        case kColor:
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
        case kFraming:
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
        case kDelimiter:
            if (!Delimiter::parse(value, out.delimiter))
                return "--delimiter takes one character (SOH, |, ;, ^ ...) or SOH as text (^A, "
                       "\\x01, "
                       "\\001, <SOH>, [SOH]), not " +
                       value;
            break;
        case kDictionary:
            out.dictionary = value;
            break;
        case kTransport:
            out.transport = value;
            break;
        case kSettings:
            out.settings = value;
            break;
        case kReport:
            if (value.empty()) return "--report takes the name of the page to write";
            out.report = value;
            break;
        default:
            break;
    }
    return {};
}

}  // namespace

const char* usageText() {
    return "usage: kxvalidate [options] FILE...\n"
           "Validates FIX tag=value files against a schema specification. FILE - is standard\n"
           "input; a FILE compressed with gzip, xz, zstd or bzip2 is decompressed as it is\n"
           "read.\n"
           "\n"
           "  -s, --schema FILE        schema specification (default: the bundled schema\n"
           "                           for each message's BeginString)\n"
           "  -u, --unicode            the files are UTF-16 encoded\n"
           "  -o, --option NAME=VALUE  set any validator option by name, or a check of\n"
           "                           --strict to Y or N (repeatable)\n"
           "  -j, --jobs N             validate N files at once (default 1)\n"
           "      --framing MODE       auto (default), stream (the file is one stream of\n"
           "                           fields) or messages (each message on its own)\n"
           "      --delimiter CHAR     the field delimiter: SOH, |, ;, ^, another character\n"
           "                           or SOH as text: ^A, \\x01, \\001, <SOH>, [SOH]\n"
           "                           (default: found in each message)\n"
           "      --plugin PATH        validator plug-in library to load\n"
           "      --format FORMAT      text (default), json (one object per line) or sarif\n"
           "                           (one SARIF 2.1.0 log)\n"
           "      --select CODE,...    report only findings with these codes or families\n"
           "                           (KX201, KX4); repeatable\n"
           "      --ignore CODE,...    leave out findings with these codes or families;\n"
           "                           repeatable, and stronger than --select\n"
           "      --color WHEN         colour the text output: auto (default: on a terminal,\n"
           "                           unless NO_COLOR is set or TERM is dumb), always or\n"
           "                           never\n"
           "      --report FILE        also write the findings to FILE as an HTML page\n"
           "      --strict             also judge each message as a FIX engine would, against\n"
           "                           the data dictionary of its version\n"
           "      --dictionary FILE    judge with this data dictionary (implies --strict)\n"
           "      --transport FILE     the FIXT session dictionary for FIX 5.0 and later\n"
           "      --settings FILE      judge as the engine with this session settings file\n"
           "                           does: its dictionaries and checks per session\n"
           "  -q, --quiet              print only the summary line\n"
           "  -h, --help               show this help\n"
           "      --version            show the version\n"
           "\n"
           "Exit status: 0 no findings, 1 findings, 2 a file was not validated or usage error.\n";
}

std::string usageErrorText(const std::string& error) {
    return "kxvalidate: " + error + "\nTry 'kxvalidate --help' for more information.\n";
}

ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& out) {
    ParseResult result;
    auto fail = [&result](std::string message) {
        result.action = ParseResult::UsageError;
        result.error = std::move(message);
        return result;
    };
    // getopt_long reorders the vector it reads: it reads a copy.
    std::vector<std::string> words(argv, argv + argc);
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    opterr = 0;
    optind = 0;  // starts afresh
    for (;;) {
        const int code = getopt_long(argc, args.data(), kShort, kOptions, nullptr);
        if (code == -1) break;
        const std::string word = args[optind - 1];
        if (code == '?') {
            return fail("unknown option " +
                        (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : word));
        }
        if (code == ':') return fail("option " + word + " needs a value");
        if (code == 'h') {
            result.action = ParseResult::Help;
            return result;
        }
        if (code == kVersion) {
            result.action = ParseResult::Version;
            return result;
        }
        if (code == 'u') out.unicode = true;
        if (code == 'q') out.quiet = true;
        if (code == kStrict) out.strict = true;
        const std::string error = take(code, optarg != nullptr ? optarg : "", out);
        if (!error.empty()) return fail(error);
    }
    for (int i = optind; i < argc; ++i) out.files.emplace_back(args[static_cast<size_t>(i)]);
    if (out.files.empty()) return fail("no file to validate");
    if (out.framing == Framing::Stream && out.delimiter.known() && !out.delimiter.isSoh())
        return fail("--framing stream reads fields separated by SOH only");
    if (!out.settings.empty() && (!out.dictionary.empty() || !out.transport.empty()))
        return fail(
            "--settings names the dictionaries: --dictionary and --transport cannot be "
            "given with it");
    if (!out.dictionary.empty() || !out.transport.empty() || !out.settings.empty())
        out.strict = true;
    if (out.strict && out.framing == Framing::Stream)
        return fail(
            "the dictionary checks judge each message: --framing stream cannot be used "
            "with --strict, --dictionary or --settings");
    return result;
}
