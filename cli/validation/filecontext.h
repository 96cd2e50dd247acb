// What the framings of one file share: the run's settings, the worker's validators and
// published name, where findings go, and what is said of the file at its end.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "dictionarychecks.h"
#include "finder.h"
#include "findingnames.h"
#include "framing.h"
#include "groupmembers.h"
#include "input.h"
#include "kxapi/kxvalidator.h"
#include "messagefields.h"
#include "progress.h"
#include "sink.h"
#include "unitcheck.h"
#include "validators.h"

struct Settings {
    Framing framing = Framing::Auto;
    Delimiter delimiter;  // unknown: found in each message
    bool unicode = false;
    std::optional<std::string> schema;       // one schema for every message (-s, -o SchemaFile)
    std::string schemaDir;                   // the bundled schemas, with a trailing separator
    size_t messagesShown = 0;                // messages with findings kept whole, per file
    Progress* progress = nullptr;            // the run's progress line, when one is shown
    GroupMembersBySchema* groups = nullptr;  // for notes on findings; none without
    DictionaryChecks* checks = nullptr;      // each message judged too; messages framing only
    FindingNames* names = nullptr;           // findings named; none without
    bool readAhead = false;  // a core to spare: inputs read forward are read on a thread
};

class FileContext {
  public:
    FileContext(const Settings& settings, Validators& validators, const std::u16string& name,
                std::string source, Sink& sink, Meter& meter);

    const Settings& settings;
    Validators& validators;
    const std::u16string& name;
    KXConnTarget target;  // the name, as validators are given it
    Meter& meter;
    UnitCheck unit;
    FileEnd end;

    // schema: the one the finding was made with, for its note.
    void emit(Finding&& f, const std::string* schema = nullptr) {
        ++end.findings;
        if (!f.check.empty()) ++end.dictionaryFindings;
        if (f.where) asRead(*f.where);
        if (settings.names != nullptr) settings.names->name(f);
        f.inStream = streamVersion_.has_value();
        if (f.code == KXFinding::UnknownTag) {
            const bool known = schema != nullptr && settings.groups != nullptr;
            f.note = noteFor(f, known ? &settings.groups->of(*schema) : nullptr);
        }
        sink_.finding(end.source, f);
    }
    // The file is read as one stream, every message as the version of the first: its
    // findings are placed by offset too, and named as that version.
    void readAsStream(const MessageInfo& first);
    // The program's own finding about the file.
    void emitHost(KXFinding code, const std::string& more, std::optional<Location> where) {
        emit(Finding::fromHost(code, end.source, more, std::move(where)));
    }
    // The worker's validator for a schema; null, with the finding said, when the plug-in
    // cannot make one.
    KXValidator* validatorFor(const std::string& schema);
    // The schema given (empty too), or the bundled one for the message's version (FIX 4.4
    // when there is no message); none, with why set, when none is bundled for it.
    std::optional<std::string> schemaFor(const MessageInfo& message, std::string& why) const;

    // A finding in message `number` is the first of a message to keep for the report.
    bool keepsMessage(int64_t number) const {
        return number > 0 && kept_ < settings.messagesShown && lastKept_ != number;
    }
    // text: the message's units from its start, as many as were kept; prefix: the text
    // before it on its line.
    template <typename Unit>
    void keepMessage(const std::basic_string<Unit>& text, const MessageInfo& m,
                     const Delimiter& delimiter, const std::string& msgType,
                     const std::basic_string<Unit>& prefix = {});

  private:
    // A place in a message: the version it is read as.
    void asRead(Location& at) const {
        if (!streamVersion_) return;
        at.beginString = streamVersion_->first;
        at.applVerId = streamVersion_->second;
    }

    std::optional<std::pair<std::string, std::string>> streamVersion_;
    Sink& sink_;
    size_t kept_ = 0;
    int64_t lastKept_ = 0;
};

// A message as a place: its start, its BeginString field.
template <typename Unit>
Location messageStart(const MessageInfo& m) {
    Location where;
    where.offset = m.start * static_cast<int64_t>(sizeof(Unit));
    where.line = m.line;
    where.column = m.column;
    where.message = m.number;
    where.msgType = printable(m.msgType.units, static_cast<size_t>(m.msgType.length));
    where.beginString = printable(m.beginString.units, static_cast<size_t>(m.beginString.length));
    where.applVerId = printable(m.applVerId.units, static_cast<size_t>(m.applVerId.length));
    where.field = "8=" + printable(m.beginString.units, static_cast<size_t>(m.beginString.length));
    return where;
}

// The framings; each fills ctx.end.
template <typename Unit>
void checkStream(Input& input, const Sample& sample, const Decision& d, FileContext& ctx);
// How the messages framing's text ended, as its finder counted: what moves the places of
// text validated after it (the file's next range).
struct TextEnd {
    int64_t lineBreaks = 0;   // line breaks, as editors count them
    int64_t lastColumns = 0;  // characters after the last line break
    int64_t messages = 0;     // messages begun, validated or not
    std::string delimiter;    // the first message delimiter found; empty for none
    bool clean = false;       // see Finder::endedClean
};
template <typename Unit>
TextEnd checkMessages(Input& input, const Sample& sample, const Decision& d, FileContext& ctx);
// A file without a message: the validator says what it makes of it.
void checkNothing(FileContext& ctx);
