/*
 * Validates one file with the plug-in's validator and turns what it reports into a FileResult.
 * checkFile opens the input, samples its head and tail, and lets decide() choose between two ways.
 * A stream is published whole and validated in one call, with a message counter and a
 * StreamLocator placing each error. Messages are found one by one and each is validated by its own
 * call, with the schema chosen from its BeginString and ApplVerID. In both, a Publication makes
 * the source visible under the target name only while Validate runs. A Collector turns the
 * validator's errors into located Findings, and a few messages with findings are kept for display.
 */
#include "filecheck.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "input.h"
#include "kxutil/kxstring.h"
#include "kxutil/kxwstring.h"
#include "messagesource.h"
#include "schemas.h"
#include "streamlocator.h"
#include "streamsource.h"
#include "window.h"

namespace {

// Units of a message scanned for its header (BeginString, ApplVerID) before it is validated.
constexpr int64_t kHeaderLook = 1 << 16;
constexpr const char* kDefaultSchema = "FIX44.xml";

// The whole text, NUL characters included.
std::string text(const KXWString& wide) {
    // The explicit length lets the conversion carry NULs that a C-string copy would stop at.
    KXString narrow;
    narrow.Assign(wide.c_str(), KX_CSET_DEFAULT, wide.length());
    return std::string(narrow.c_str(), static_cast<size_t>(narrow.length()));
}

// Shown as the validator will see it: invalid UTF-8 in a name is replaced.
std::string displayName(const std::string& path) {
    KXWString wide;
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    return text(wide);
}

// A name published for as long as it lives.
class Publication {
  public:
    // Lives on the stack around one Validate call; copying is deleted so that the name is
    // withdrawn exactly once.
    Publication(const std::u16string& name, KXByteSource& source) : name_(name) {
        KXSources::publish(name_.c_str(), &source);
    }
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;
    ~Publication() { KXSources::withdraw(name_.c_str()); }

  private:
    std::u16string name_;
};

class EmptySource : public KXByteSource {
  public:
    // Every read reports end of data, so the validator judges an empty input.
    int32_t readAt(int64_t, void*, int32_t) override { return 0; }
};

// The findings of one validation, each about the published source located once, while
// its place can still be found: after the validation, or while it runs when what it read
// is about to be dropped.
class Collector {
  public:
    using Locate = std::function<Location(int64_t)>;

    Collector(KXValidator& validator, const std::u16string& name, Locate locate)
        : validator_(validator), name_(name), locate_(std::move(locate)) {}

    // Each index is handled once: located_ grows to the validator's error count and earlier
    // entries are not revisited, so calling this again during or after validation only locates new
    // errors. Errors without a position or about another file keep an empty place.
    void catchUp() {
        const int32_t count = validator_.errorCount();
        std::vector<int32_t> fresh;
        for (int32_t i = static_cast<int32_t>(located_.size()); i < count; ++i) {
            located_.emplace_back();
            const KXValError& e = validator_.errorAt(i);
            if (e.position >= 0 && e.file.view() == name_) fresh.push_back(i);
        }
        // Places are found going forward.
        std::stable_sort(fresh.begin(), fresh.end(), [this](int32_t a, int32_t b) {
            return validator_.errorAt(a).position < validator_.errorAt(b).position;
        });
        for (const int32_t i : fresh)
            located_[static_cast<size_t>(i)] = locate_(validator_.errorAt(i).position);
    }

    // Findings follow the validator's order, not the position order. Errors about our published
    // name show the file's display name instead, and the validator's errors are cleared
    // afterwards.
    std::vector<Finding> take(int32_t result, const std::string& source) {
        catchUp();
        std::vector<Finding> findings;
        for (int32_t i = 0; i < validator_.errorCount(); ++i) {
            const KXValError& e = validator_.errorAt(i);
            const bool ours = e.file.view() == name_;
            findings.push_back({e.kind, ours ? source : text(e.file), text(e.message), result,
                                located_[static_cast<size_t>(i)]});
        }
        validator_.clearErrors();
        return findings;
    }

  private:
    KXValidator& validator_;
    std::u16string name_;
    Locate locate_;
    std::vector<std::optional<Location>> located_;
};

// Clearing first makes error index 0 the first error of this call, which Collector relies on.
int32_t validate(KXValidator& validator, const KXConnTarget& target) {
    validator.clearErrors();
    return validator.Validate(target);
}

Finding notValidated(const std::string& source, std::string why, std::optional<Location> where) {
    return {KXVAL_OTHER_ERROR, source, std::move(why), BATCH_NOT_PERFORMED, std::move(where)};
}

// The schema given (empty too), or the bundled one for the message's version (FIX 4.4 when
// there is no message); none, with why set, when no schema is bundled for it.
std::optional<std::string> schemaFor(const Settings& settings, const MessageInfo& message,
                                     std::string& why) {
    // A schema given in the settings wins for every message, even an empty one.
    if (settings.schema) return settings.schema;
    if (message.number == 0) return settings.schemaDir + kDefaultSchema;
    std::string path = bundledSchema(message.beginString.view(), message.applVerId.view(),
                                     settings.schemaDir, why);
    // bundledSchema signals no schema for this version with an empty path and its reason in why.
    if (path.empty()) return std::nullopt;
    return path;
}

// A message as a place: its start, its BeginString field.
template <typename Unit>
Location messageStart(const MessageInfo& m) {
    Location where;
    where.offset = m.start * static_cast<int64_t>(sizeof(Unit));
    where.line = m.line;
    where.column = m.column;
    where.message = m.number;
    where.msgType = printable(m.msgType.units, static_cast<size_t>(m.msgType.length));
    where.field = "8=" + printable(m.beginString.units, static_cast<size_t>(m.beginString.length));
    return where;
}

// readAt may return less than asked, so it loops. A return of 0 means the whole input fits in the
// sample, and a negative one ends the sample without marking it whole.
Sample readSample(Input& input) {
    Sample sample;
    sample.head.resize(kSampleSize);
    int32_t got = 0;
    while (got < kSampleSize) {
        const int32_t n =
            input.readAt(got, &sample.head[static_cast<size_t>(got)], kSampleSize - got);
        if (n <= 0) {
            sample.whole = n == 0;
            break;
        }
        got += n;
    }
    sample.head.resize(static_cast<size_t>(got));
    // A known size equal to what was read also marks the input whole.
    if (input.size() >= 0 && input.size() == got) sample.whole = true;
    if (!sample.whole && input.size() > got) {
        // From an even offset, so that UTF-16 units stay whole.
        int64_t from = std::max<int64_t>(got, input.size() - kTailSize);
        from += from % 2;
        sample.tail.resize(kTailSize);
        const int32_t n = input.readAt(from, sample.tail.data(), kTailSize);
        // A failed tail read leaves an empty tail instead of a negative size.
        sample.tail.resize(static_cast<size_t>(std::max(n, 0)));
    }
    return sample;
}

// Distinct message numbers, so three findings in message 4 count once. Findings without a place or
// in message 0 do not count.
int64_t messagesWithFindings(const std::vector<Finding>& findings) {
    std::set<int64_t> messages;
    for (const Finding& f : findings)
        if (f.where && f.where->message > 0) messages.insert(f.where->message);
    return static_cast<int64_t>(messages.size());
}

struct FileContext {
    const Settings& settings;
    Validators& validators;
    const std::u16string& name;
    KXConnTarget target;  // the name, as validators are given it
    FileResult& out;
    Meter& meter;
};

// A finding in message `number` is the first of a message to keep for the report.
bool keepsMessage(const FileContext& c, int64_t number) {
    const std::vector<ShownMessage>& shown = c.out.shown;
    // Findings of one message arrive together, so comparing with the last kept message is enough
    // to keep each message once, up to messagesShown.
    return number > 0 && shown.size() < c.settings.messagesShown &&
           (shown.empty() || shown.back().start.message != number);
}

// text: the message's units from its start, as many as were kept.
template <typename Unit>
void keepMessage(FileContext& c, const std::basic_string<Unit>& text, const MessageInfo& m,
                 const Delimiter& delimiter, const std::string& schema) {
    ShownMessage shown;
    shown.start = messageStart<Unit>(m);
    shown.schema = schema;
    const bool whole = splitFields(text, m.start, delimiter, shown.fields);
    // The message is marked cut when its fields did not end within the text and the text is empty
    // or filled kShownUnits.
    shown.cut = !whole && (text.empty() || static_cast<int64_t>(text.size()) >= kShownUnits);
    c.out.shown.push_back(std::move(shown));
}

// The schema of each message, worked out again only when the version changes.
struct VersionChoice {
    Captured beginString;
    Captured applVerId;
    bool made = false;
    std::optional<std::string> schema;
    // A version without a schema gets a key starting with a line break and its printable
    // BeginString and ApplVerID, so it is refused once under its own key.
    std::string key;  // the schema, or a line break and the version that has none
    std::string why;

    void choose(const Settings& settings, const MessageInfo& m) {
        // Consecutive messages of one version reuse the last choice without a new schema lookup.
        if (made && beginString.view() == m.beginString.view() &&
            applVerId.view() == m.applVerId.view())
            return;
        made = true;
        beginString = m.beginString;
        applVerId = m.applVerId;
        why.clear();
        schema = schemaFor(settings, m, why);
        key =
            schema
                ? *schema
                : "\n" + printable(m.beginString.units, static_cast<size_t>(m.beginString.length)) +
                      "\n" + printable(m.applVerId.units, static_cast<size_t>(m.applVerId.length));
    }
};

// A null validator is reported here once, and the file's result becomes BATCH_NOT_PERFORMED, so
// callers only return.
KXValidator* validatorFor(FileContext& c, const std::string& schema) {
    KXValidator* validator = c.validators.forSchema(schema);
    if (validator == nullptr) {
        c.out.findings.push_back(
            notValidated(c.out.source, "the plug-in could not make a validator", std::nullopt));
        c.out.result = BATCH_NOT_PERFORMED;
    }
    return validator;
}

template <typename Unit>
void checkStream(Input& input, const Sample& sample, const Decision& d, FileContext& c) {
    FileResult& out = c.out;
    out.summary.framing = framingName(Framing::Stream);
    out.summary.delimiter = Delimiter{Delimiter::kSoh}.name();
    out.summary.linesPassedOver = d.linesBefore;
    std::string why;
    // One schema for the whole stream, chosen from the first message decide() found.
    const std::optional<std::string> schema = schemaFor(c.settings, d.first, why);
    if (!schema) {
        out.findings.push_back(notValidated(out.source, why, messageStart<Unit>(d.first)));
        out.result = BATCH_NOT_PERFORMED;
        return;
    }
    KXValidator* validator = validatorFor(c, *schema);
    if (validator == nullptr) return;

    MessageCounter counter(sizeof(Unit) == 2, d.msbFirst, &c.meter);
    const bool regular = input.size() >= 0;
    std::unique_ptr<Window<unsigned char>> window;
    std::unique_ptr<KXByteSource> source;
    KXByteSource* bytes = &input;
    // With a known size, reads go straight to the input. Otherwise a Window over the input and a
    // HistorySource read it, and the locator reads what the history still holds.
    if (regular) {
        source = std::make_unique<FileStreamSource>(input, counter);
    } else {
        window = std::make_unique<Window<unsigned char>>(input, sample.head, false);
        auto history = std::make_unique<HistorySource>(*window, counter);
        bytes = &history->peek();
        source = std::move(history);
    }
    // Located as the validator reads UTF-16: in its mark's byte order, else least
    // significant byte first.
    const bool marked = sizeof(Unit) == 2 && d.byteOrderMark == 1;
    StreamLocator<Unit> locator(*bytes, marked && d.msbFirst, marked ? 1 : 0);
    // -1 while a non-regular input may still grow, so the locator does not treat a position as the
    // end too early.
    const auto endOfData = [&]() -> int64_t {
        if (regular) return input.size();
        return window->atEnd() ? window->end() : -1;
    };
    Collector collector(*validator, c.name, [&](int64_t position) {
        const Location at = locator.locate(position, endOfData());
        // The message text is taken while the locator is at the found message, since a stream
        // cannot be read back later.
        if (keepsMessage(c, at.message)) {
            keepMessage(c, locator.messageText(kShownUnits), locator.message(), Delimiter{},
                        *schema);
            c.out.shown.back().start.msgType = at.msgType;  // looked for past the finding
        }
        return at;
    });
    if (!regular) {
        // Before the history drops bytes, pending errors are located and the locator moves past
        // the dropped part, both while the data is still there.
        static_cast<HistorySource&>(*source).onDrop([&](int64_t until) {
            collector.catchUp();
            locator.advanceTo(until);
        });
    }
    int32_t result = 0;
    {
        const Publication published(c.name, *source);
        result = validate(*validator, c.target);
    }
    out.findings = collector.take(result, out.source);
    out.result = result;
    int64_t messages = (d.first.number > 0 ? 1 : 0) + counter.count();
    // A failed check stops the walk, so the count becomes the message number of the last finding.
    if (result == BATCH_CHECK_FAILED && !out.findings.empty() && out.findings.back().where)
        messages = out.findings.back().where->message;  // the walk stopped in that message
    if (!input.error().empty()) {
        // What the validator found where the data was cut short is no finding.
        const int64_t cut = input.failedAt();
        // Findings at or past the cut, or placed at the end, are removed. The cut itself becomes
        // one finding, and only messages wholly before it are counted, e.g. a cut inside message 7
        // counts 6.
        out.findings.erase(std::remove_if(out.findings.begin(), out.findings.end(),
                                          [cut](const Finding& f) {
                                              return f.where &&
                                                     (f.where->atEnd || f.where->offset >= cut);
                                          }),
                           out.findings.end());
        Location where = locator.locate(cut, -1);
        where.field.clear();
        out.findings.push_back(
            notValidated(out.source, "reading stopped: " + input.error(), where));
        out.result = BATCH_NOT_PERFORMED;
        messages = where.message - (locator.inMessage() ? 1 : 0);  // whole ones only
    }
    // Nothing was checked, so no messages are reported.
    if (result == BATCH_NOT_PERFORMED) messages = 0;
    out.summary.messages = messages;
    out.summary.messagesWithFindings = messagesWithFindings(out.findings);
}

// A file without a message: the validator says what it makes of it.
void checkNothing(FileContext& c) {
    std::string why;
    // The schema for no message: the one given, or the default FIX 4.4.
    KXValidator* validator = validatorFor(c, *schemaFor(c.settings, MessageInfo{}, why));
    if (validator == nullptr) return;
    EmptySource empty;
    Collector collector(*validator, c.name, [](int64_t) { return Location{}; });
    int32_t result = 0;
    {
        const Publication published(c.name, empty);
        result = validate(*validator, c.target);
    }
    // Places are dropped because an empty input has no position to show.
    for (Finding& f : collector.take(result, c.out.source)) {
        f.where.reset();
        c.out.findings.push_back(std::move(f));
    }
    c.out.result = result;
}

template <typename Unit>
void checkMessages(Input& input, const Sample& sample, const Decision& d, FileContext& c) {
    FileResult& out = c.out;
    // Each message is validated by its own Validate call against the same published name, with
    // MessageSource holding the current message.
    Window<Unit> window(input, sample.head, d.msbFirst);
    Finder<Unit> finder(d.delimiter);
    finder.skipByteOrderMark(d.byteOrderMark);
    MessageSource<Unit> source(window, finder);
    std::set<std::string> refused;  // schemas that could not be used, versions without one
    VersionChoice version;
    int32_t result = BATCH_OK;
    {
        const Publication published(c.name, source);
        while (source.next()) {
            // Progress is reported by where the window stopped and how many messages the finder
            // has seen.
            c.meter.at(window.stoppedAt(), finder.messages());
            // Looks up to kHeaderLook units ahead so that ApplVerID, which may sit past the first
            // fields, is known before the schema is chosen.
            source.scanAhead(kHeaderLook);
            version.choose(c.settings, source.message());
            KXValidator* validator = nullptr;
            // A refused key skips the message silently; only its first message got a finding.
            if (refused.count(version.key) == 0) {
                if (!version.schema) {
                    refused.insert(version.key);
                    out.findings.push_back(notValidated(out.source, version.why,
                                                        messageStart<Unit>(source.message())));
                } else {
                    validator = validatorFor(c, *version.schema);
                    // validatorFor has already recorded the finding and the result.
                    if (validator == nullptr) return;
                }
            }
            // The unvalidated message is passed over and the file's result becomes
            // BATCH_NOT_PERFORMED.
            if (validator == nullptr) {
                source.skipRest();
                result = BATCH_NOT_PERFORMED;
                continue;
            }
            Collector collector(*validator, c.name,
                                [&source](int64_t position) { return source.locate(position); });
            // The hook locates errors before MessageSource drops data. It is removed after
            // validation because the collector lives only for this message.
            source.onDrop([&collector] { collector.catchUp(); });
            const int32_t r = validate(*validator, c.target);
            collector.catchUp();
            source.onDrop(nullptr);
            std::vector<Finding> found = collector.take(r, out.source);
            // Read while the message is held.
            const bool kept = r != BATCH_NOT_PERFORMED && !found.empty() &&
                              keepsMessage(c, source.message().number);
            std::basic_string<Unit> text;
            // The text is read before skipRest, which moves past the message.
            if (kept) text = source.text(kShownUnits);
            source.skipRest();
            const MessageInfo& m = source.message();
            // A message reaching the end of a window whose read failed is incomplete; its findings
            // are dropped and the failure is reported after the loop.
            if (window.failed() && m.end >= window.end()) break;  // cut short by a failed read
            // The message type is known only after the whole message was passed over, so it is
            // filled in here.
            for (Finding& f : found)
                if (f.where)
                    f.where->msgType =
                        printable(m.msgType.units, static_cast<size_t>(m.msgType.length));
            if (r == BATCH_NOT_PERFORMED) {  // the schema could not be used: said once
                refused.insert(version.key);
                result = BATCH_NOT_PERFORMED;
            } else {
                ++out.summary.messages;
                if (!found.empty()) ++out.summary.messagesWithFindings;
                if (kept) keepMessage(c, text, m, m.delimiter, *version.schema);
                // BATCH_CHECK_FAILED only replaces BATCH_OK, so a BATCH_NOT_PERFORMED set by an
                // earlier message stays.
                if (r == BATCH_CHECK_FAILED && result == BATCH_OK) result = r;
            }
            out.findings.insert(out.findings.end(), found.begin(), found.end());
        }
    }
    out.result = result;
    out.summary.framing = framingName(Framing::Messages);
    out.summary.delimiter = finder.delimiter().name();
    out.summary.linesPassedOver = finder.linesPassedOver();
    // The read failure is placed at the failing byte offset, with the finder's line and column.
    if (window.failed()) {
        Location where;
        where.offset = input.failedAt();
        where.line = finder.line();
        where.column = finder.column();
        out.findings.push_back(
            notValidated(out.source, "reading stopped: " + input.error(), where));
        out.result = BATCH_NOT_PERFORMED;
    } else if (finder.messages() == 0) {
        checkNothing(c);
    }
}

}  // namespace

FileResult checkFile(const std::string& path, const Settings& settings, Validators& validators,
                     const std::u16string& name) {
    FileResult out;
    out.source = displayName(path);
    Meter meter(settings.progress);
    FileContext c{settings, validators, name, {}, out, meter};
    KXString narrow;
    narrow.Assign(name.c_str(), KX_CSET_DEFAULT);
    // The validator is given the published name, not the path, so it reads through the published
    // source.
    c.target.name = narrow;
    const std::unique_ptr<Input> input = Input::open(path);
    if (!input) {
        // The validator says that it cannot open it, as it would by itself.
        std::string why;
        KXValidator* validator = validatorFor(c, *schemaFor(settings, MessageInfo{}, why));
        if (validator == nullptr) return out;
        KXConnTarget target;
        target.name = path.c_str();
        validator->clearErrors();
        out.result = validator->Validate(target);
        Collector collector(*validator, name, [](int64_t) { return Location{}; });
        out.findings = collector.take(out.result, out.source);
        return out;
    }
    const Sample sample = readSample(*input);
    const Decision d = decide(sample, settings.unicode, settings.framing, settings.delimiter);
    const bool stream = d.framing == Framing::Stream;
    // The unicode setting alone chooses 16-bit units; decide() chooses the framing, byte order and
    // delimiter.
    if (settings.unicode) {
        stream ? checkStream<char16_t>(*input, sample, d, c)
               : checkMessages<char16_t>(*input, sample, d, c);
    } else {
        stream ? checkStream<unsigned char>(*input, sample, d, c)
               : checkMessages<unsigned char>(*input, sample, d, c);
    }
    return out;
}
