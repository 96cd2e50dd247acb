// The message finder and the sources that present messages with SOH. First byte: bit 0
// reads UTF-16 (bit 1: most significant byte first), bits 2-4 pick the delimiter given,
// bits 5-7 the size of the reader's reads; the rest is the text, in which the units F8-FF
// stand for pieces of the forms files come in (line breaks, SOH as text, a BeginString).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "messagesource.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

class MemoryInput : public KXByteSource {
  public:
    explicit MemoryInput(const std::string& data, int32_t step)
        : data_(data), size_(static_cast<int64_t>(data.size())), step_(step) {}
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        if (offset < 0 || offset > size_) return -1;
        const int64_t n = std::min<int64_t>({count, step_, size_ - offset});
        std::memcpy(buffer, data_.data() + offset, static_cast<size_t>(n));
        return static_cast<int32_t>(n);
    }

  private:
    const std::string& data_;
    int64_t size_;
    int32_t step_;
};

// What the units F8-FF stand for.
constexpr std::string_view kPieces[] = {"\n",    "\r\n  ", "8=FIX.4.4", "<SOH>",
                                        "\\x01", "^A",     "10=",       "\n;8=A|"};

// The units of the input, its pieces spelt out.
template <typename Unit>
std::vector<Unit> unitsOf(const uint8_t* data, size_t size, bool msbFirst) {
    constexpr size_t kUnit = sizeof(Unit);
    std::vector<Unit> units;
    for (size_t i = 0; i + kUnit <= size; i += kUnit) {
        const auto u = static_cast<Unit>(kUnit == 1 ? data[i]
                                         : msbFirst ? data[i] << 8 | data[i + 1]
                                                    : data[i + 1] << 8 | data[i]);
        if (u < 0xF8 || u > 0xFF) {
            units.push_back(u);
        } else {
            for (const char c : kPieces[u - 0xF8]) units.push_back(static_cast<Unit>(c));
        }
    }
    return units;
}

template <typename Unit>
std::string bytesOf(const std::vector<Unit>& units, bool msbFirst) {
    std::string bytes;
    for (const Unit u : units) {
        if constexpr (sizeof(Unit) == 1) {
            bytes += static_cast<char>(u);
        } else {
            const auto high = static_cast<char>(u >> 8);
            const auto low = static_cast<char>(u & 0xFF);
            bytes += msbFirst ? std::string{high, low} : std::string{low, high};
        }
    }
    return bytes;
}

// Messages found feeding the finder `chunk` units at a time: whatever the chunks, the same.
template <typename Unit>
std::vector<MessageInfo> messagesOf(const std::vector<Unit>& units, Delimiter delimiter,
                                    size_t chunk) {
    Finder<Unit> finder(delimiter);
    std::vector<MessageInfo> found;
    for (size_t at = 0; at < units.size();) {
        const size_t n = finder.scan(units.data() + at, std::min(chunk, units.size() - at));
        check(n > 0);
        at += n;
        if (finder.ended()) found.push_back(finder.endedMessage());
    }
    finder.finish();
    if (finder.ended()) found.push_back(finder.endedMessage());
    return found;
}

bool same(const MessageInfo& a, const MessageInfo& b) {
    return a.start == b.start && a.end == b.end && a.line == b.line && a.column == b.column &&
           a.joined == b.joined && a.delimiter.unit == b.delimiter.unit &&
           a.delimiter.text == b.delimiter.text && a.msgType.view() == b.msgType.view() &&
           a.beginString.view() == b.beginString.view() && a.applVerId.view() == b.applVerId.view();
}

// Line and column of each unit, counted over the text before it.
template <typename Unit>
std::vector<std::pair<int64_t, int64_t>> placesOf(const std::vector<Unit>& units) {
    std::vector<std::pair<int64_t, int64_t>> places;
    std::pair<int64_t, int64_t> at{1, 1};
    for (const Unit u : units) {
        places.push_back(at);
        at = u == u'\n' ? std::make_pair(at.first + 1, int64_t{1})
                        : std::make_pair(at.first, at.second + (startsCharacter(u) ? 1 : 0));
    }
    return places;
}

template <typename Unit>
void run(const uint8_t* data, size_t size, bool msbFirst, Delimiter given, int32_t count) {
    constexpr int64_t kUnit = sizeof(Unit);
    const std::vector<Unit> units = unitsOf<Unit>(data, size, msbFirst);
    const std::vector<MessageInfo> whole = messagesOf(units, given, units.size() + 1);
    const std::vector<MessageInfo> oneByOne = messagesOf(units, given, 1);
    check(oneByOne.size() == whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        const MessageInfo& m = whole[i];
        check(same(m, oneByOne[i]));
        check(!given.known() || (m.delimiter.unit == given.unit && m.delimiter.text == given.text));
        // A line break in a message joins its lines; any other ends it.
        const auto from = units.begin() + m.start;
        check(m.joined == (std::find(from, units.begin() + m.end, u'\n') != units.begin() + m.end));
    }

    const auto places = placesOf(units);
    const std::string bytes = bytesOf(units, msbFirst);
    MemoryInput input(bytes, 1 + count % 97);
    Window<Unit> window(input, "", msbFirst);
    Finder<Unit> finder(given);
    MessageSource<Unit> source(window, finder);
    size_t next = 0;
    std::vector<unsigned char> buffer(static_cast<size_t>(count) * 2 + 2);
    while (source.next()) {
        check(next < whole.size() && source.message().start == whole[next].start);
        std::string first;
        for (int32_t n; (n = source.readAt(static_cast<int64_t>(first.size()), buffer.data(),
                                           count * kUnit)) > 0;)
            first.append(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n));
        check(first.size() >= 2 * kUnit && first[0] == '8' &&
              first[static_cast<size_t>(kUnit)] == '=');
        // Read again from the start: the same bytes.
        const auto want =
            static_cast<int32_t>(std::min(first.size(), buffer.size() / kUnit * kUnit));
        check(source.readAt(0, buffer.data(), static_cast<int32_t>(buffer.size())) == want &&
              std::memcmp(buffer.data(), first.data(), static_cast<size_t>(want)) == 0);
        // Presented: no line break, no delimiter but SOH.
        std::u16string presented;
        for (size_t i = 0; i + kUnit <= first.size(); i += kUnit) {
            const auto low = static_cast<unsigned char>(first[i]);
            presented += static_cast<char16_t>(
                kUnit == 1 ? low : static_cast<unsigned char>(first[i + 1]) << 8 | low);
        }
        const Delimiter& d = source.message().delimiter;
        check(presented.find(u'\n') == std::u16string::npos);
        // A text cut by a line break is no delimiter, and is presented whole once joined.
        if (d.known() && !d.isSoh() && !source.message().joined)
            check(presented.find(d.spelling()) == std::u16string::npos);
        // Each place presented lies where its unit, or its delimiter, is in the file, on the
        // line and column counted there.
        const auto length = static_cast<int64_t>(presented.size());
        for (int64_t p = 0; p<length; p += length> 256 ? length / 3 : 1) {
            const Location where = source.locate(p * kUnit);
            check(!where.atEnd && where.offset % kUnit == 0);
            const int64_t u = where.offset / kUnit;
            check(u >= whole[next].start && u < static_cast<int64_t>(units.size()));
            const auto at = static_cast<size_t>(u);
            const char16_t shown = presented[static_cast<size_t>(p)];
            check(units[at] == shown ||
                  (shown == Delimiter::kSoh && d.at(&units[at], units.size() - at) > 0));
            if (where.column > 0) check(places[at] == std::make_pair(where.line, where.column));
        }
        check(source.locate(length * kUnit).atEnd);
        source.skipRest();
        check(same(source.message(), whole[next]));
        ++next;
    }
    check(next == whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const Delimiter kDelimiters[] = {{},
                                            {Delimiter::kSoh},
                                            {u'|'},
                                            {u';'},
                                            {u'^'},
                                            {u'^', Delimiter::Text::CaretA},
                                            {u'\\', Delimiter::Text::Octal},
                                            {u'<', Delimiter::Text::Angle}};
    const Delimiter delimiter = kDelimiters[data[0] >> 2 & 7];
    const int32_t count = 1 << (data[0] >> 5);
    if ((data[0] & 1) != 0) {
        run<char16_t>(data + 1, size - 1, (data[0] & 2) != 0, delimiter, count);
    } else {
        run<unsigned char>(data + 1, size - 1, false, delimiter, count);
    }
    return 0;
}
