/*
 * Decides whether a file's text is read as one stream of fields or message by message. It works
 * from a sample of the file's first bytes and, for a longer regular file, its last bytes. decide()
 * finds a byte order mark and, for UTF-16, the byte order. decideUnits() then converts the head to
 * units and runs a Finder over it until the first message has ended. It chooses Stream only when
 * that message is the first thing in the data, uses SOH on a single line, is followed at once by
 * "8=" or the data's end, and the data ends with a CheckSum field. sampleDecides() tells a forward
 * reader when its head is already long enough for that choice.
 */
#include "framing.h"

#include <algorithm>
#include <vector>

namespace {

// Units of the raw bytes: one per byte, or for UTF-16 one per pair in the given order, with a last
// odd byte dropped. Example: bytes 00 38 give 0x0038 most significant first and 0x3800 otherwise.
template <typename Unit>
std::vector<Unit> unitsOf(const std::string& bytes, bool msbFirst) {
    std::vector<Unit> units;
    if constexpr (sizeof(Unit) == 1) {
        units.assign(bytes.begin(), bytes.end());
    } else {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(msbFirst ? a << 8 | b : b << 8 | a));
        }
    }
    return units;
}

// Where a validator of a stream meets its first field: past blank lines and ";" comment
// lines. Counts the lines passed.
template <typename Unit>
size_t firstSignificant(const std::vector<Unit>& units, size_t from, int64_t& lines) {
    size_t i = from;
    while (i < units.size()) {
        const char16_t c = units[i];
        // A comment runs up to its line break, which the next pass over the loop counts as a line.
        if (c == u';') {
            while (i < units.size() && units[i] != u'\n') ++i;
        } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f') {
            ++i;
        } else if (c == u'\n') {
            ++lines;
            ++i;
        } else {
            break;
        }
    }
    return i;
}

// The data ends with a CheckSum field and its SOH: "<SOH>10=...<SOH>".
template <typename Unit>
bool endsWithCheckSum(const std::vector<Unit>& units) {
    if (units.empty() || units.back() != Delimiter::kSoh) return false;
    // i walks back to the unit just after the previous SOH. For "...<SOH>10=123<SOH>" it stops at
    // '1', and the 4 units needed are "10=" and the final SOH. Without an earlier SOH, i reaches 0
    // and the test fails.
    size_t i = units.size() - 1;
    while (i > 0 && units[i - 1] != Delimiter::kSoh) --i;
    const bool afterSoh = i > 0;
    return afterSoh && units.size() - i >= 4 && units[i] == u'1' && units[i + 1] == u'0' &&
           units[i + 2] == u'=';
}

template <typename Unit>
Decision decideUnits(const Sample& sample, Framing asked, Delimiter delimiter, Decision d) {
    const std::vector<Unit> units = unitsOf<Unit>(sample.head, d.msbFirst);
    // Only UTF-16 units can hold 0xFEFF; for byte units the mark was already counted by decide().
    if (!units.empty() && units[0] == 0xFEFF) d.byteOrderMark = 1;
    Finder<Unit> finder(delimiter);
    finder.skipByteOrderMark(d.byteOrderMark);
    // Scanning starts past any mark so that the mark is not read as text, and the first loop runs
    // until the finder counts a message.
    size_t at = static_cast<size_t>(d.byteOrderMark);
    while (at < units.size() && finder.messages() == 0)
        at += finder.scan(&units[at], units.size() - at);
    // The first message must end here, and another begin right after it or the data end.
    while (at < units.size() && !finder.ended()) at += finder.scan(&units[at], units.size() - at);
    // Only a whole file may tell the finder that no more data follows; a head cut short leaves a
    // last message open.
    if (sample.whole) finder.finish();
    int64_t lines = 0;
    const size_t significant = firstSignificant(units, static_cast<size_t>(d.byteOrderMark), lines);
    d.linesBefore = lines;

    // An ended message carries its end offset; an open one keeps end negative, which the checks
    // below treat as running to the data's end.
    const MessageInfo& first = finder.ended() ? finder.endedMessage() : finder.message();
    d.first = first;
    d.framing = asked;
    // An explicit choice is kept as asked, but the first message and the lines before it are still
    // reported.
    if (asked != Framing::Auto) return d;
    d.framing = Framing::Messages;
    // Anything before the first message other than blank or ";" lines, such as a log's time stamp,
    // keeps message framing.
    if (first.number != 1 || first.start != static_cast<int64_t>(significant)) return d;
    if (!first.delimiter.isSoh()) return d;
    // A message over lines, or cut by a line break, does not end by its CheckSum.
    const auto to = first.end >= 0 ? units.begin() + first.end : units.end();
    if (std::find(units.begin() + first.start, to, u'\n') != to) return d;
    // After the first message either the whole data ends, or "8=" follows its last unit directly,
    // so the messages are packed with nothing between them.
    if (first.end >= 0) {
        const auto end = static_cast<size_t>(first.end);
        const bool dataEnds = sample.whole && end == units.size();
        const bool nextFollows =
            end + 1 < units.size() && units[end] == u'8' && units[end + 1] == u'=';
        if (!dataEnds && !nextFollows) return d;
    }
    // The CheckSum test uses the whole head when it is all of the file, otherwise the tail; with
    // neither, as for a pipe, the test is skipped.
    const std::vector<Unit> last =
        sample.whole || sample.tail.empty() ? units : unitsOf<Unit>(sample.tail, d.msbFirst);
    if ((sample.whole || !sample.tail.empty()) && !endsWithCheckSum(last)) return d;
    d.framing = Framing::Stream;
    return d;
}

}  // namespace

Decision decide(const Sample& sample, bool utf16, Framing asked, Delimiter delimiter) {
    Decision d;
    d.delimiter = delimiter;
    if (!utf16) {
        const std::string& h = sample.head;
        // The UTF-8 mark is three bytes, and byteOrderMark counts units, which are bytes here.
        if (h.size() >= 3 && h.compare(0, 3, "\xEF\xBB\xBF") == 0) d.byteOrderMark = 3;
        return decideUnits<unsigned char>(sample, asked, delimiter, d);
    }
    // Bytes past the head read as 0, so a head of fewer than two bytes is never read beyond its
    // end.
    const auto byte = [&sample](size_t i) {
        return i < sample.head.size() ? static_cast<unsigned char>(sample.head[i]) : 0;
    };
    // A mark gives the order; without one, a zero first byte means most significant first.
    const bool marked =
        (byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE);
    // Example: 00 38 begins "8" most significant first; 38 00 leaves byte(0) nonzero, so least
    // significant first is kept.
    d.msbFirst = marked ? byte(0) == 0xFE : byte(0) == 0 && byte(1) != 0;
    Decision made = decideUnits<char16_t>(sample, asked, delimiter, d);
    // A validator reads UTF-16 without a mark least significant byte first.
    if (made.framing == Framing::Stream && asked == Framing::Auto && d.msbFirst && !marked)
        made.framing = Framing::Messages;
    return made;
}

bool sampleDecides(const Sample& sample, bool utf16, Delimiter delimiter) {
    const Decision d = decide(sample, utf16, Framing::Auto, delimiter);
    // The first message must have ended, with the two units after it held that decideUnits()
    // checks for "8=". Example: UTF-16 with the end at unit 100 needs a head of at least 204
    // bytes.
    const int64_t unit = utf16 ? 2 : 1;
    return d.first.number == 1 && d.first.end >= 0 &&
           (d.first.end + 2) * unit <= static_cast<int64_t>(sample.head.size());
}

bool endsWithCheckSum(const std::string& bytes, bool utf16, bool msbFirst) {
    // The lambda takes its units by value, so the line breaks are popped from a copy before the
    // same test a sample gets.
    const auto ends = [](auto units) {
        while (!units.empty() && (units.back() == u'\n' || units.back() == u'\r')) units.pop_back();
        return endsWithCheckSum(units);
    };
    return utf16 ? ends(unitsOf<char16_t>(bytes, msbFirst))
                 : ends(unitsOf<unsigned char>(bytes, false));
}

const char* framingName(Framing framing) {
    switch (framing) {
        case Framing::Stream:
            return "stream";
        case Framing::Messages:
            return "messages";
        case Framing::Auto:
            break;
    }
    return "auto";
}
