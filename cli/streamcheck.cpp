// The stream framing: one validation over the whole file, findings placed as the reader
// goes.
#include <memory>

#include "filecontext.h"
#include "kxapi/batcherr.h"
#include "publication.h"
#include "streamlocator.h"
#include "streamsource.h"
#include "window.h"

// Runs one validation over the whole file, with Unit as the code unit: one byte or UTF-16. When no
// schema is found, the missing schema is reported and the file is marked not performed. Otherwise
// the summary's message count comes from the counter, unless the check stopped, reading failed or
// the validation was not performed.
template <typename Unit>
void checkStream(Input& input, const Sample& sample, const Decision& d, FileContext& ctx) {
    FileEnd& out = ctx.end;
    out.summary.framing = framingName(Framing::Stream);
    out.summary.delimiter = Delimiter{Delimiter::kSoh}.name();
    out.summary.linesPassedOver = d.linesBefore;
    std::string why;
    const std::optional<std::string> schema = ctx.schemaFor(d.first, why);
    if (!schema) {
        ctx.emitHost(KXFinding::NoBundledSchema, why, messageStart<Unit>(d.first));
        out.result = BATCH_NOT_PERFORMED;
        return;
    }
    KXValidator* validator = ctx.validatorFor(*schema);
    if (validator == nullptr) return;

    MessageCounter counter(sizeof(Unit) == 2, d.msbFirst, &ctx.meter);
    // A negative size marks input that is not a regular file. Such input is read through a window
    // over the sampled head, and the locator reads the window's history instead of the input.
    const bool regular = input.size() >= 0;
    std::unique_ptr<Window<unsigned char>> window;
    std::unique_ptr<KXByteSource> source;
    KXByteSource* bytes = &input;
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
    // msbFirst counts only for a UTF-16 file with a byte order mark; every other file is located
    // least significant byte first.
    StreamLocator<Unit> locator(*bytes, marked && d.msbFirst, marked ? 1 : 0);
    const auto endOfData = [&]() -> int64_t {
        if (regular) return input.size();
        // -1 tells the locator that the end is not yet known, because the window has not reached
        // it.
        return window->atEnd() ? window->end() : -1;
    };
    const UnitCheck::Place place = [&](int64_t position) {
        const Location at = locator.locate(position, endOfData());
        if (ctx.keepsMessage(at.message))
            ctx.keepMessage(locator.messageText(kShownUnits), locator.message(), Delimiter{},
                            *schema, at.msgType);  // looked for past the finding
        return at;
    };
    int64_t lastMessage = 0;  // of the last finding
    int64_t withFindings = 0;
    const UnitCheck::Emit emit = [&](Finding&& f) {
        // What the validator finds where a failed read cut the data is no finding.
        if (!input.error().empty() && f.where &&
            (f.where->atEnd || f.where->offset >= input.failedAt()))
            return;
        // A message is counted once, when its first finding raises lastMessage.
        if (f.where && f.where->message > lastMessage) {
            lastMessage = f.where->message;
            ++withFindings;
        }
        ctx.emit(std::move(f));
    };
    if (!regular) {
        // When the history drops bytes up to until, the check catches up and the locator advances
        // to that point.
        static_cast<HistorySource&>(*source).onDrop([&](int64_t until) {
            ctx.unit.catchUp();
            locator.advanceTo(until);
        });
    }
    int32_t result = 0;
    {
        // The source is published under the context's name only while the validation runs.
        const Publication published(ctx.name, *source);
        result = ctx.unit.run(*validator, ctx.target, place, emit);
    }
    out.result = result;
    // Example: if the first message is present and the counter holds 4, the count is 5; if the
    // check stopped and the last finding was in message 3, the count is 3.
    int64_t messages = (d.first.number > 0 ? 1 : 0) + counter.count();
    if (result == BATCH_CHECK_FAILED && lastMessage > 0)
        messages = lastMessage;  // the walk stopped in that message
    if (!input.error().empty()) {
        Location where = locator.locate(input.failedAt(), -1);
        where.field.clear();
        ctx.emitHost(KXFinding::ReadingStopped, input.error(), where);
        out.result = BATCH_NOT_PERFORMED;
        // Example: reading failed in message 7 while still inside it, so 6 whole messages are
        // counted.
        messages = where.message - (locator.inMessage() ? 1 : 0);  // whole ones only
    }
    // A validation that was not performed counts no messages, even after a read failure.
    if (result == BATCH_NOT_PERFORMED) messages = 0;
    out.summary.messages = messages;
    out.summary.messagesWithFindings = withFindings;
}

template void checkStream<unsigned char>(Input&, const Sample&, const Decision&, FileContext&);
template void checkStream<char16_t>(Input&, const Sample&, const Decision&, FileContext&);
