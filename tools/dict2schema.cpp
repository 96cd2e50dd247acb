// kxvfix-dict2schema: converts an engine data dictionary into a schema for the validator.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "dictionary.h"
#include "schemawriter.h"

namespace {

// Turns a dictionary file, plus an optional transport dictionary, into schema text and writes it
// to a file or to standard output. parse fills Arguments and either returns an exit status or -1
// to let main go on. main then loads the dictionaries, hands them to schemaFor, prints its
// warnings to standard error and writes the text. Exit status is 0 on success, kFailed when
// loading or writing fails, and kUsageError for a bad command line.
constexpr const char* kProgram = "kxvfix-dict2schema";
constexpr const char* kUsage =
    "usage: kxvfix-dict2schema [-h] [-t TRANSPORT] [-o OUTPUT] dictionary\n";
constexpr const char* kHelp =
    "\nConverts a FIX data dictionary (XML) into a kxvfix schema.\n\n"
    "  -t, --transport TRANSPORT  the session layer's dictionary (FIXT), for an\n"
    "                             application layer from FIX 5.0 on\n"
    "  -o, --output OUTPUT        schema file to write (default: standard output)\n";
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

struct Arguments {
    std::string dictionary, transport, output;
};

// The usage line is printed ahead of the message so a mistaken command shows the accepted form.
int usageError(const std::string& message) {
    std::cerr << kUsage << kProgram << ": error: " << message << '\n';
    return kUsageError;
}

int failure(const std::string& message) {
    std::cerr << kProgram << ": " << message << '\n';
    return kFailed;
}

// The option's value when arg is "-t FILE", "--transport FILE" or "--transport=FILE" (and the
// same for -o); i moves past a value taken from the next argument.
bool optionValue(std::string_view arg, const char* shortName, std::string_view longName, int argc,
                 char** argv, int& i, std::string& value, std::string& error) {
    // The exact name takes its value from the next argument; as the last argument it sets error
    // and returns false, so parse reports it instead of taking the name as the dictionary.
    if (arg == shortName || arg == longName) {
        if (i + 1 == argc) {
            error = "argument " + std::string(arg) + ": expected one argument";
            return false;
        }
        value = argv[++i];
        return true;
    }
    // Only the long name has an "=" form: "--output=s.xml" gives "s.xml", while "-os.xml" falls
    // through as unrecognized.
    if (arg.size() > longName.size() && arg.substr(0, longName.size()) == longName &&
        arg[longName.size()] == '=') {
        value = std::string(arg.substr(longName.size() + 1));
        return true;
    }
    return false;
}

// Reads argv into args; returns -1 to go on, else the exit status.
int parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsage << kHelp;
            return 0;
        }
        std::string error;
        if (optionValue(arg, "-t", "--transport", argc, argv, i, args.transport, error) ||
            optionValue(arg, "-o", "--output", argc, argv, i, args.output, error))
            continue;
        // error is only set when an option had no value after it.
        if (!error.empty()) return usageError(error);
        // A lone "-" passes this check and is taken as the dictionary; a second positional
        // argument is refused.
        if ((arg.size() > 1 && arg[0] == '-') || !args.dictionary.empty())
            return usageError("unrecognized argument: " + std::string(arg));
        args.dictionary = arg;
    }
    if (args.dictionary.empty())
        return usageError("the following arguments are required: dictionary");
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    const int status = parse(argc, argv, args);
    // Help or a usage error has already printed its output, so main exits with that status.
    if (status >= 0) return status;
    std::string error;
    const std::shared_ptr<const kxdict::Dictionary> application =
        kxdict::loadDictionary(args.dictionary, error);
    if (!application) return failure(error);
    // Left null without -t, so schemaFor receives nullptr.
    std::shared_ptr<const kxdict::Dictionary> transport;
    if (!args.transport.empty()) {
        transport = kxdict::loadDictionary(args.transport, error);
        if (!transport) return failure(error);
    }
    const kxdict::SchemaText schema = kxdict::schemaFor(*application, transport.get());
    // Warnings are printed even when an error follows.
    for (const std::string& warning : schema.warnings)
        std::cerr << kProgram << ": warning: " << warning << '\n';
    if (!schema.error.empty()) return failure(args.dictionary + ": " + schema.error);
    if (args.output.empty()) {
#if defined(_WIN32)
        // Binary mode keeps Windows from translating the schema's newlines.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        // Flushing first makes a failed write show in the stream state checked next.
        std::cout << schema.text << std::flush;
        if (!std::cout) return failure("standard output: cannot be written");
        return 0;
    }
    std::ofstream out(args.output, std::ios::binary | std::ios::trunc);
    out << schema.text;
    // close flushes the last bytes, so the check below also catches a failure in that final write.
    out.close();
    if (!out) return failure(args.output + ": cannot be written");
    return 0;
}
