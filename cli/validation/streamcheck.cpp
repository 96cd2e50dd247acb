// The stream framing: one validation over the whole file, findings placed as the reader
// goes.
#include <algorithm>
#include <memory>

#include "filecontext.h"
#include "kxapi/batcherr.h"
#include "publication.h"
#include "streamlocator.h"
#include "streamsource.h"
#include "window.h"

namespace {

// The last bytes of the data, as held after the walk: the sample's for a regular file, the
// history's for an input read forward.
std::string lastBytes(Input& input, const Sample& sample, KXByteSource& held, int64_t end) {
    if (sample.whole) return sample.head;
    if (input.size() >= 0) return sample.tail;
    std::string last(static_cast<size_t>(std::min<int64_t>(end, kTailSize)), '\0');
    const int32_t n = held.readAt(end - static_cast<int64_t>(last.size()), last.data(),
                                  static_cast<int32_t>(last.size()));
    last.resize(static_cast<size_t>(std::max(n, 0)));
    return last;
}

// Where the field that holds byte `at` begins: after the last SOH before it, looked for
// at most a field's length back.
int64_t fieldStart(KXByteSource& bytes, int64_t at, int64_t unit) {
    constexpr int32_t kLook = 4096;
    const int64_t from = std::max<int64_t>(0, at - kLook) / unit * unit;
    std::string before(static_cast<size_t>(at - from), '\0');
    const int32_t n = bytes.readAt(from, before.data(), static_cast<int32_t>(before.size()));
    for (int64_t i = (std::max(n, 0) / unit - 1) * unit; i >= 0; i -= unit) {
        const bool soh = before[static_cast<size_t>(i)] == 1 ||
                         (unit == 2 && before[static_cast<size_t>(i) + 1] == 1);
        if (soh) return from + i + unit;
    }
    return from;
}

}  // namespace

template <typename Unit>
void checkStream(Input& input, const Sample& sample, const Decision& d, FileContext& ctx) {
    FileEnd& out = ctx.end;
    ctx.readAsStream(d.first);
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
    const bool regular = input.size() >= 0;
    std::unique_ptr<Window<unsigned char>> window;
    std::unique_ptr<KXByteSource> source;
    std::unique_ptr<StreamIndex<Unit>> index;
    const Seen seen = [&](int64_t offset, const unsigned char* bytes, size_t count) {
        counter.see(offset, bytes, count);
        index->see(offset, bytes, count);
    };
    KXByteSource* ahead = &input;
    if (regular) {
        source = std::make_unique<FileStreamSource>(input, seen);
    } else {
        window = std::make_unique<Window<unsigned char>>(input, sample.head, false);
        auto history = std::make_unique<HistorySource>(*window, seen);
        ahead = &history->peek();
        source = std::move(history);
    }
    // Located as the validator reads UTF-16: in its mark's byte order, else least
    // significant byte first.
    const bool marked = sizeof(Unit) == 2 && d.byteOrderMark == 1;
    index = std::make_unique<StreamIndex<Unit>>(*ahead, marked && d.msbFirst, marked ? 1 : 0);
    index->onDrop([&ctx] { ctx.unit.catchUp(); });
    KXByteSource* bytes = &index->bytes();
    StreamLocator<Unit> locator(*index);
    const auto endOfData = [&]() -> int64_t {
        if (regular) return input.size();
        return window->atEnd() ? window->end() : -1;
    };
    const UnitCheck::Place place = [&](int64_t position) {
        const Location at = locator.locate(position, endOfData());
        if (ctx.keepsMessage(at.message))
            ctx.keepMessage(locator.messageText(kShownUnits), locator.message(), Delimiter{},
                            at.msgType);  // looked for past the finding
        return at;
    };
    int64_t lastMessage = 0;  // of the last finding
    int64_t withFindings = 0;
    int64_t cutField = -1;
    const UnitCheck::Emit emit = [&](Finding&& f) {
        // What the validator finds in the field a failed read cut, or after it, is no
        // finding: that field's value, its CheckSum, what it takes for the end.
        if (!input.error().empty() && f.where) {
            if (cutField < 0) cutField = fieldStart(*bytes, input.failedAt(), sizeof(Unit));
            if (f.where->atEnd || f.where->offset >= cutField) return;
        }
        if (f.where && f.where->message > lastMessage) {
            lastMessage = f.where->message;
            ++withFindings;
        }
        ctx.emit(std::move(f), &*schema);
    };
    int32_t result = 0;
    {
        const Publication published(ctx.name, *source);
        result = ctx.unit.run(*validator, ctx.target, place, emit);
    }
    out.result = result;
    int64_t messages = (d.first.number > 0 ? 1 : 0) + counter.count();
    if (result == BATCH_CHECK_FAILED && lastMessage > 0)
        messages = lastMessage;  // the walk stopped in that message
    if (!input.error().empty()) {
        Location where = locator.locate(input.failedAt(), -1);
        where.field.clear();
        ctx.emitHost(KXFinding::ReadingStopped, input.error(), where);
        out.result = BATCH_NOT_PERFORMED;
        messages = where.message - (locator.inMessage() ? 1 : 0);  // whole ones only
    }
    if (input.error().empty() && result == BATCH_OK &&
        !endsWithCheckSum(lastBytes(input, sample, *bytes, endOfData()), sizeof(Unit) == 2,
                          marked && d.msbFirst)) {
        locator.locate(endOfData() - int64_t{sizeof(Unit)}, -1);  // its last unit
        if (locator.message().number > 0) {
            ctx.emitHost(KXFinding::DataEndsInMessage, "", messageStart<Unit>(locator.message()));
            if (locator.message().number > lastMessage) ++withFindings;
            if (out.result == BATCH_OK) out.result = BATCH_CHECK_FAILED;
        }
    }
    if (result == BATCH_NOT_PERFORMED) messages = 0;
    out.summary.messages = messages;
    out.summary.messagesWithFindings = withFindings;
}

template void checkStream<unsigned char>(Input&, const Sample&, const Decision&, FileContext&);
template void checkStream<char16_t>(Input&, const Sample&, const Decision&, FileContext&);
