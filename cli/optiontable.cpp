/*
 * Holds the table of command-line options from which both the --help text and the manual page's
 * OPTIONS section are built, so the two list the same options in the same order. Each entry pairs
 * its names and value placeholder with a short help text, whose '\n' separates its lines, and a
 * roff text for the manual. optionsHelp() lays the entries out in two columns, and optionsManual()
 * writes each one as a roff .TP item.
 */
#include "optiontable.h"

#include <cctype>
#include <iterator>

// The order here is the order of --help and of the manual. In the roff strings, .B and .BR set
// bold, .RB alternates roman and bold, .I sets italic, and \e prints a backslash.
const OptionSpec kOptionSpecs[] = {
    {'s', "schema", "FILE", nullptr, 's',
     "schema specification (default: the bundled schema\n"
     "for each message's BeginString)",
     R"roff(The schema to check against.
Default: the bundled schema for each message's BeginString (for FIXT.1.1, its ApplVerID).)roff"},
    {'u', "unicode", nullptr, nullptr, 'u', "the files are UTF-16 encoded",
     R"roff(The files are UTF-16 encoded, in either byte order, with or without a byte-order mark.)roff"},
    {'o', "option", "NAME=VALUE", nullptr, 'o',
     "set any validator option by name, or a check of\n"
     "--strict to Y or N (repeatable)",
     R"roff(Set any option of the validator by name
.RB ( SchemaFile ", " Unicode ).
Repeatable; applied in order after
.B \-s
and
.BR \-u .
An unknown name is a usage error.)roff"},
    {'j', "jobs", "N", nullptr, 'j', "validate with N workers (default 1)",
     R"roff(Validate with
.I n
workers (1 to 256, default 1), one validator each: files at once, and a large
regular file read message by message cut into ranges at message boundaries;
with fewer files than workers, compressed data and standard input are read and
decoded on a thread of their own. Files are still reported in the order given,
each as one.)roff"},
    {0, "framing", "MODE", "auto|stream|messages", kOptFraming,
     "auto (default), stream (the file is one stream of\n"
     "fields) or messages (each message on its own)",
     R"roff(How a file is read: as one stream of fields, or each message on its own, passing over the
text between messages.
Default
.BR auto :
a stream when the file is SOH-separated messages that follow one another directly.)roff"},
    {0, "delimiter", "CHAR", nullptr, kOptDelimiter,
     "the field delimiter: SOH, |, ;, ^, another character\n"
     "or SOH as text: ^A, \\x01, \\001, <SOH>, [SOH]\n"
     "(default: found in each message)",
     R"roff(The delimiter between fields of every message:
.BR SOH ", " | ", " ; ", " ^ ,
another character, or SOH written as text:
.BR ^A ", " \ex01 ", " \e001 ", " <SOH> ", " [SOH] .
Default: found in each message, after its BeginString.)roff"},
    {0, "plugin", "PATH", nullptr, kOptPlugin, "validator plug-in library to load",
     R"roff(Load this validator plug-in instead of the installed one.)roff"},
    {0, "format", "FORMAT", "text|json|sarif", kOptFormat,
     "text (default), json (one object per line) or sarif\n"
     "(one SARIF 2.1.0 log)",
     R"roff(Output format, default
.BR text .
With
.BR json ,
one object per finding per line, then a
.B summary
object.
A finding's place names its message (number, MsgType and the MsgType's name) and its
field (tag, the field's name, value), the names from the dictionary of the message's
version or the one
.B \-\-dictionary
gives; a tag the dictionary lacks has no name. In a file read as one stream, a place on
line 1 gives its byte offset too. JSON adds
.BR tag ,
.BR value ,
.BR field_name ,
.B value_meaning
(for an enumerated value) and
.BR msg_type_name ,
and in the messages framing the message's
.BR msg_seq_num ,
.BR sending_time ,
.BR cl_ord_id ,
.B sender_comp_id
and
.B target_comp_id
where it has them.
With
.BR sarif ,
one SARIF 2.1.0 log of one run: a rule per finding code, then a result per finding, written
as found; no summary.)roff"},
    {0, "select", "CODE,...", nullptr, kOptSelect,
     "report only findings with these codes or families\n"
     "(KX201, KX4); repeatable",
     R"roff(Write and count only findings with these codes
.RB ( KX201 )
or families, given by the start of their codes
.RB ( KX4 ).
Repeatable.
An unknown code is a usage error.)roff"},
    {0, "ignore", "CODE,...", nullptr, kOptIgnore,
     "leave out findings with these codes or families;\n"
     "repeatable, and stronger than --select",
     R"roff(Leave out findings with these codes or families, even when selected.
Findings left out are written nowhere (text, JSON, SARIF, report) and counted in no summary
or exit status; a file that was not validated still makes the exit status 2.)roff"},
    {0, "color", "WHEN", "auto|always|never", kOptColor,
     "colour the text output: auto (default: on a terminal,\n"
     "unless NO_COLOR is set or TERM is dumb), always or\n"
     "never",
     R"roff(Colour the text output: always, never, or
.RB ( auto ,
the default) when standard output is a terminal, unless
.B NO_COLOR
is set or
.B TERM
is
.BR dumb .
JSON and SARIF are never coloured.)roff"},
    {0, "report", "FILE", nullptr, kOptReport, "also write the findings to FILE as an HTML page",
     R"roff(Also write the findings to
.I file
as one HTML page: a table of every finding of every file (its place, MsgType, field and
value with their names, code and text; a file's first 10,000 findings, the rest counted by
code), each row linked to its message; then each file's summary, its findings by kind,
MsgType and field as charts, and its messages with findings, folded, each showing its
faulty fields with two neighbours each side (tag, name, value and its meaning from the
dictionary of the message's version) and, from a log, the text before the message on its
line.
The page needs nothing else: open it in any browser, offline.
It is written as findings come, its file sections held in a temporary file past 1 MiB.)roff"},
    {0, "strict", nullptr, nullptr, kOptStrict,
     "also judge each message as a FIX engine would,\n"
     "against the data dictionary of its version",
     R"roff(Also judge each message as a FIX engine judges what it receives, against the data
dictionary of its version: BodyLength and CheckSum, the fields its MsgType requires, tags
unknown or not defined for the MsgType, empty values, values out of their list or malformed
for their type, repeated tags, header, body and trailer order, group order and counts.
Each such finding names its check and the SessionRejectReason (tag 373) an engine would send.
Each check is turned off with
.BI \-o " Name" =N
(ValidateLengthAndChecksum, ValidateFieldsOutOfOrder, ValidateFieldsHaveValues,
ValidateUserDefinedFields, ValidateUnorderedGroupFields, ValidateRequiredFields,
ValidateDataFormats, ValidateGroupCounts, ValidateRepeatedTags) or, for
AllowUnknownMsgFields, on with =Y.
Files are read message by message.)roff"},
    {0, "dictionary", "FILE", nullptr, kOptDictionary,
     "judge with this data dictionary (implies --strict)",
     R"roff(Judge with this data dictionary (user-defined fields, venue message types and values)
instead of the bundled one; implies
.BR \-\-strict .)roff"},
    {0, "transport", "FILE", nullptr, kOptTransport,
     "the FIXT session dictionary for FIX 5.0 and later",
     R"roff(The FIXT session dictionary (header, trailer, session messages) for FIX 5.0 and later;
implies
.BR \-\-strict .)roff"},
    {0, "settings", "FILE", nullptr, kOptSettings,
     "judge as the engine with this session settings file\n"
     "does: its dictionaries and checks per session",
     R"roff(Judge as the engine with this session settings file does: each message by the session
whose BeginString and CompIDs it carries (either way round), with that session's
DataDictionary, TransportDataDictionary, AppDataDictionary, UseDataDictionary and check
switches; implies
.BR \-\-strict .)roff"},
    {'q', "quiet", nullptr, nullptr, 'q', "print only the summary line",
     R"roff(Print only the summary line.
A report is still written, and no progress line is shown.)roff"},
    {'h', "help", nullptr, nullptr, 'h', "show this help",
     R"roff(Show a summary of the options and exit.)roff"},
    {0, "version", nullptr, nullptr, kOptVersion, "show the version",
     R"roff(Show the version and exit.)roff"},
};
// Counted from the array itself, so it follows the array as entries are added or removed.
const size_t kOptionSpecCount = std::size(kOptionSpecs);

namespace {

// The column where help text starts: the names are padded to two less, then two spaces are added,
// and each continued help line is indented by the full width.
constexpr size_t kHelpColumn = 27;

// Hyphens as roff's minus signs, as options are typed.
std::string roffMinus(const std::string& text) {
    std::string out;
    // For example, --jobs becomes \-\-jobs.
    for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

}  // namespace

// Builds the --help option list, one entry per table row in table order, each ending in a newline.
std::string optionsHelp() {
    std::string out;
    for (const OptionSpec& o : kOptionSpecs) {
        // Options with a short letter begin '  -s, '; the others get six spaces, so every long
        // name starts in the same column.
        std::string names = o.shortName != 0 ? std::string("  -") + o.shortName + ", " : "      ";
        names += std::string("--") + o.longName + (o.value ? std::string(" ") + o.value : "");
        // resize pads to 25 characters, and would cut a longer name list, so the help always
        // starts at column 27: '  -j, --jobs N' (14 characters) gets 11 spaces, then 2 more.
        names.resize(kHelpColumn - 2, ' ');
        out += names + "  ";
        // Copied a character at a time so that continuation lines can be indented as they are met.
        for (const char* c = o.help; *c != 0; ++c) {
            out += *c;
            // After each newline in the help, 27 spaces put the next line under the first; the
            // last line gets its newline after the loop.
            if (*c == '\n') out += std::string(kHelpColumn, ' ');
        }
        out += '\n';
    }
    return out;
}

// Builds the roff for the manual's OPTIONS items; kxvalidate-manoptions puts it where its
// template's marker line stands.
std::string optionsManual() {
    std::string out;
    for (const OptionSpec& o : kOptionSpecs) {
        out += ".TP\n";
        // \fB sets bold and \fR returns to roman, so '-s' prints in bold, followed by a roman
        // comma.
        if (o.shortName != 0) out += std::string("\\fB\\-") + o.shortName + "\\fR, ";
        out += "\\fB" + roffMinus(std::string("--") + o.longName) + "\\fR";
        // Choices take the place of the placeholder: 'text|json|sarif' becomes '
        // \fBtext\fR|\fBjson\fR|\fBsarif\fR', each word bold and each bar roman; otherwise the
        // placeholder is lowered and set in italic, FILE as \fIfile\fR, as the manual's own text
        // names it.
        if (o.choices) {
            out += " \\fB";
            for (const char* c = o.choices; *c != 0; ++c)
                out += *c == '|' ? std::string("\\fR|\\fB") : std::string(1, *c);
            out += "\\fR";
        } else if (o.value) {
            std::string value = o.value;
            for (char& c : value)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out += " \\fI" + roffMinus(value) + "\\fR";
        }
        // The manual text follows the .TP tag line as the item's paragraph; it has no trailing
        // newline of its own, so one is added.
        out += std::string("\n") + o.manual + "\n";
    }
    return out;
}
