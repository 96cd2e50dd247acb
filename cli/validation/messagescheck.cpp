// The messages framing: one validation per message, each message's findings placed in
// its lines and handed on once the message has been read to its end.
#include <set>
#include <vector>

#include "filecontext.h"
#include "kxapi/batcherr.h"
#include "messagejudge.h"
#include "messagesource.h"
#include "publication.h"
#include "window.h"

namespace {

// Units of a message scanned for its header (BeginString, ApplVerID) before it is validated.
constexpr int64_t kHeaderLook = 1 << 16;
// Findings of one message held until it ends (a failed read may still take them back);
// past this many, they are handed on as they come.
constexpr size_t kHeldPerMessage = 4096;

// The schema of each message, worked out again only when the version changes.
struct VersionChoice {
    Captured beginString;
    Captured applVerId;
    bool made = false;
    std::optional<std::string> schema;
    std::string key;  // the schema, or a line break and the version that has none
    std::string why;
    KXValidator* validator = nullptr;  // the schema's, once asked for

    void choose(const FileContext& ctx, const MessageInfo& m) {
        if (made && beginString.view() == m.beginString.view() &&
            applVerId.view() == m.applVerId.view())
            return;
        made = true;
        beginString = m.beginString;
        applVerId = m.applVerId;
        why.clear();
        validator = nullptr;
        schema = ctx.schemaFor(m, why);
        key =
            schema
                ? *schema
                : "\n" + printable(m.beginString.units, static_cast<size_t>(m.beginString.length)) +
                      "\n" + printable(m.applVerId.units, static_cast<size_t>(m.applVerId.length));
    }
};

// The message a finding lies in: its MsgType and version.
void placeIn(Location& at, const MessageInfo& m) {
    at.msgType = printable(m.msgType.units, static_cast<size_t>(m.msgType.length));
    at.beginString = printable(m.beginString.units, static_cast<size_t>(m.beginString.length));
    at.applVerId = printable(m.applVerId.units, static_cast<size_t>(m.applVerId.length));
}

}  // namespace

template <typename Unit>
TextEnd checkMessages(Input& input, const Sample& sample, const Decision& d, FileContext& ctx) {
    FileEnd& out = ctx.end;
    Window<Unit> window(input, sample.head, d.msbFirst);
    Finder<Unit> finder(d.delimiter);
    finder.skipByteOrderMark(d.byteOrderMark);
    MessageSource<Unit> source(window, finder);
    std::set<std::string> refused;  // schemas that could not be used, versions without one
    VersionChoice version;
    int32_t result = BATCH_OK;
    std::vector<Finding> held;
    bool overflowed = false;
    bool holdAll = false;
    std::optional<MessageJudge<Unit>> judge;
    if (ctx.settings.checks != nullptr) judge.emplace(*ctx.settings.checks, source, out.source);
    const UnitCheck::Place place = [&source](int64_t position) { return source.locate(position); };
    const UnitCheck::Emit hold = [&](Finding&& f) {
        if (f.where) placeIn(*f.where, source.message());
        if (held.size() < kHeldPerMessage || holdAll) {
            held.push_back(std::move(f));
            return;
        }
        if (!overflowed) {
            for (Finding& h : held) ctx.emit(std::move(h), &*version.schema);
            held.clear();
            overflowed = true;
        }
        ctx.emit(std::move(f), &*version.schema);
    };
    {
        const Publication published(ctx.name, source);
        while (source.next()) {
            ctx.meter.at(window.stoppedAt(), finder.messages());
            source.scanAhead(kHeaderLook);
            version.choose(ctx, source.message());
            KXValidator* validator = nullptr;
            if (refused.count(version.key) == 0) {
                if (!version.schema) {
                    refused.insert(version.key);
                    ctx.emitHost(KXFinding::NoBundledSchema, version.why,
                                 messageStart<Unit>(source.message()));
                } else {
                    if (version.validator == nullptr)
                        version.validator = ctx.validatorFor(*version.schema);
                    validator = version.validator;
                    if (validator == nullptr) return {};
                }
            }
            if (validator == nullptr) {
                source.skipRest();
                result = BATCH_NOT_PERFORMED;
                continue;
            }
            held.clear();
            overflowed = false;
            if (judge) judge->read();
            // The checks take back some of the validator's findings, so a message they judge
            // keeps all of them; it is held whole already, and its findings grow with it.
            holdAll = judge && judge->judges();
            source.onDrop([&ctx] { ctx.unit.catchUp(); });
            int32_t r = ctx.unit.run(*validator, ctx.target, place, hold);
            source.onDrop(nullptr);
            if (judge && r != BATCH_NOT_PERFORMED) judge->judge(held, r);
            // Read while the message is held, for messages with findings only.
            const bool found = r != BATCH_NOT_PERFORMED && (!held.empty() || overflowed);
            const bool kept = found && ctx.keepsMessage(source.message().number);
            std::basic_string<Unit> text;
            if (found) text = source.text(kShownUnits);
            source.skipRest();
            const MessageInfo& m = source.message();
            if (window.failed() && m.end >= window.end()) break;  // cut short by a failed read
            if (r == BATCH_NOT_PERFORMED) {  // the schema could not be used: said once
                refused.insert(version.key);
                result = BATCH_NOT_PERFORMED;
            } else {
                ++out.summary.messages;
                if (!held.empty() || overflowed || m.cutByEnd) ++out.summary.messagesWithFindings;
                if (kept)
                    ctx.keepMessage(
                        text, m, m.delimiter,
                        printable(m.msgType.units, static_cast<size_t>(m.msgType.length)),
                        source.prefix());
                if ((r == BATCH_CHECK_FAILED || m.cutByEnd) && result == BATCH_OK)
                    result = BATCH_CHECK_FAILED;
            }
            std::vector<ShownField> fields;
            if (!held.empty()) splitFields(text, m.start, m.delimiter, fields);
            const MessageIds ids = idsOf(fields);
            for (Finding& f : held) {
                if (f.where) placeIn(*f.where, m);
                f.ids = ids;
                f.result = r;
                ctx.emit(std::move(f), &*version.schema);
            }
            held.clear();
            if (m.cutByEnd && r != BATCH_NOT_PERFORMED)
                ctx.emitHost(KXFinding::DataEndsInMessage, "", messageStart<Unit>(m));
        }
    }
    out.result = result;
    out.summary.framing = framingName(Framing::Messages);
    out.summary.judged = judge.has_value();
    out.summary.delimiter = finder.delimiter().name();
    out.summary.linesPassedOver = finder.linesPassedOver();
    if (window.failed()) {
        Location where;
        where.offset = input.failedAt();
        where.line = finder.line();
        where.column = finder.column();
        ctx.emitHost(KXFinding::ReadingStopped, input.error(), where);
        out.result = BATCH_NOT_PERFORMED;
    } else if (finder.messages() == 0) {
        EmptySource empty;
        const Publication published(ctx.name, empty);
        checkNothing(ctx);
    }
    TextEnd text;
    text.lineBreaks = finder.line() - 1;
    text.lastColumns = finder.column() - 1;
    text.messages = finder.messages();
    if (finder.delimiter().known()) text.delimiter = finder.delimiter().name();
    text.clean = finder.endedClean();
    return text;
}

template TextEnd checkMessages<unsigned char>(Input&, const Sample&, const Decision&, FileContext&);
template TextEnd checkMessages<char16_t>(Input&, const Sample&, const Decision&, FileContext&);
