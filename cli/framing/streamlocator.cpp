#include "streamlocator.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kChunk = 1 << 16;
constexpr size_t kFieldShown = 64;
// How far past a finding its message's MsgType is looked for.
constexpr int64_t kMsgTypeLook = 4096;

}  // namespace

template <typename Unit>
StreamLocator<Unit>::StreamLocator(StreamIndex<Unit>& index)
    : index_(index), feed_(index.bytes(), index.msbFirst()) {
    finder_.skipByteOrderMark(index.byteOrderMark());
}

template <typename Unit>
Location StreamLocator<Unit>::locate(int64_t position, int64_t endOfData) {
    constexpr int64_t kUnit = sizeof(Unit);
    Location where;
    where.offset = position;
    index_.resume(position / kUnit, finder_.offset(), finder_);
    if (finder_.offset() < position / kUnit && finder_.offset() * kUnit < index_.heldFrom()) {
        located_ = MessageInfo{};  // its bytes are gone: nothing but the offset is known
        return where;
    }
    feed_.feed(finder_, position / kUnit);
    where.line = finder_.line();
    where.column = finder_.column();
    if (endOfData >= 0 && position >= endOfData) {
        where.atEnd = true;  // a finding about the whole file, at its end
        return where;
    }
    // A field that begins a message is that message's: the finder knows so past its "8=".
    Finder<Unit> ahead = finder_;
    feed_.feed(ahead, position / kUnit + 2);
    located_ = ahead.message();
    where.message = located_.number;
    // The field as the validator reads it: up to its SOH, at most kFieldShown characters.
    unsigned char bytes[(kFieldShown + 1) * 2];
    const int32_t n = index_.bytes().readAt(position, bytes, static_cast<int32_t>(sizeof bytes));
    std::basic_string<Unit> field;
    for (int32_t i = 0; i + kUnit <= n; i += static_cast<int32_t>(kUnit)) {
        const Unit u = feed_.unitAt(&bytes[i]);
        if (u == Delimiter::kSoh) break;
        field += u;
    }
    const bool cut = field.size() > kFieldShown;
    where.field = printable(field.data(), std::min(field.size(), kFieldShown)) + (cut ? "..." : "");
    // A finding in a message's first fields comes before its MsgType: look a little ahead,
    // up to the end of the message.
    while (ahead.inMessage() && ahead.message().msgType.length == 0 &&
           ahead.offset() - finder_.offset() < kMsgTypeLook &&
           feed_.feed(ahead, ahead.offset() + 64, true)) {
    }
    const MessageInfo& m = ahead.ended() ? ahead.endedMessage() : ahead.message();
    const Captured& type = m.number == where.message ? m.msgType : located_.msgType;
    where.msgType = printable(type.units, static_cast<size_t>(type.length));
    return where;
}

template <typename Unit>
std::basic_string<Unit> StreamLocator<Unit>::messageText(int64_t units) {
    constexpr int64_t kUnit = sizeof(Unit);
    std::basic_string<Unit> text;
    if (located_.number == 0) return text;
    const int64_t start = located_.start * kUnit;
    read_.resize(kChunk);
    while (static_cast<int64_t>(text.size()) < units) {
        const int64_t want =
            std::min<int64_t>(units - static_cast<int64_t>(text.size()), kChunk / kUnit);
        const int32_t n = index_.bytes().readAt(start + static_cast<int64_t>(text.size()) * kUnit,
                                                read_.data(), static_cast<int32_t>(want * kUnit));
        if (n < kUnit) break;
        for (int32_t i = 0; i + kUnit <= n; i += static_cast<int32_t>(kUnit))
            text += feed_.unitAt(&read_[static_cast<size_t>(i)]);
    }
    return text;
}

template class StreamLocator<unsigned char>;
template class StreamLocator<char16_t>;
