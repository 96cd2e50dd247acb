// The message finder and the sources that present messages with SOH. First byte: bit 0
// reads UTF-16 (bit 1: most significant byte first), bits 2-4 pick the delimiter, bits
// 5-7 the size of the reader's reads; the rest is the text.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "messagesource.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

class MemoryInput : public KXByteSource {
  public:
    MemoryInput(const uint8_t* data, size_t size, int32_t step)
        : data_(data), size_(static_cast<int64_t>(size)), step_(step) {}
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        if (offset < 0 || offset > size_) return -1;
        const int64_t n = std::min<int64_t>({count, step_, size_ - offset});
        std::memcpy(buffer, data_ + offset, static_cast<size_t>(n));
        return static_cast<int32_t>(n);
    }

  private:
    const uint8_t* data_;
    int64_t size_;
    int32_t step_;
};

// Messages found feeding the finder a unit at a time, and all at once, agree.
template <typename Unit>
std::vector<int64_t> bounds(const std::vector<Unit>& units, Delimiter delimiter, size_t chunk) {
    Finder<Unit> finder(delimiter);
    std::vector<int64_t> found;
    for (size_t at = 0; at < units.size();) {
        const size_t n = finder.scan(units.data() + at, std::min(chunk, units.size() - at));
        check(n > 0);
        at += n;
        if (finder.ended())
            found.insert(found.end(), {finder.endedMessage().start, finder.endedMessage().end});
    }
    finder.finish();
    if (finder.ended())
        found.insert(found.end(), {finder.endedMessage().start, finder.endedMessage().end});
    return found;
}

template <typename Unit>
void run(const uint8_t* data, size_t size, bool msbFirst, Delimiter delimiter, int32_t count) {
    constexpr int64_t kUnit = sizeof(Unit);
    std::vector<Unit> units(size / kUnit);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = kUnit == 1 ? data[i]
                              : static_cast<Unit>(msbFirst ? data[2 * i] << 8 | data[2 * i + 1]
                                                           : data[2 * i + 1] << 8 | data[2 * i]);
    const std::vector<int64_t> whole = bounds(units, delimiter, units.size() + 1);
    check(bounds(units, delimiter, 1) == whole);

    MemoryInput input(data, size, 1 + count % 97);
    Window<Unit> window(input, "", msbFirst);
    Finder<Unit> finder(delimiter);
    MessageSource<Unit> source(window, finder);
    size_t next = 0;
    std::vector<unsigned char> buffer(static_cast<size_t>(count) * 2 + 2);
    while (source.next()) {
        check(next + 1 < whole.size() && source.message().start == whole[next]);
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
        const Delimiter& d = finder.delimiter();
        if (d.known() && !d.caretA && d.unit != Delimiter::kSoh && kUnit == 1)
            check(first.find(static_cast<char>(d.unit)) == std::string::npos);
        for (const int64_t at : {int64_t{0}, static_cast<int64_t>(first.size()) / 2 / kUnit * kUnit,
                                 static_cast<int64_t>(first.size())}) {
            const Location where = source.locate(at);
            check(where.offset >= source.message().start * kUnit && where.line >= 1);
        }
        source.skipRest();
        check(source.message().end == whole[next + 1]);
        next += 2;
    }
    check(next == whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const Delimiter kDelimiters[] = {{},     {Delimiter::kSoh}, {u'|'}, {u';'},
                                            {u'^'}, {u'^', true}};
    const Delimiter delimiter = kDelimiters[(data[0] >> 2 & 7) % 6];
    const int32_t count = 1 << (data[0] >> 5);
    if ((data[0] & 1) != 0) {
        run<char16_t>(data + 1, size - 1, (data[0] & 2) != 0, delimiter, count);
    } else {
        run<unsigned char>(data + 1, size - 1, false, delimiter, count);
    }
    return 0;
}
