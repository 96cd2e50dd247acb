// Places in a stream found from the index built as the reader reads: the same as a Finder
// carried from the start of the file finds, whatever the reads and wherever the checkpoints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "bytering.h"
#include "streamlocator.h"
#include "testutil.h"

namespace {

// Past the data: no more bytes.
class Nothing : public KXByteSource {
  public:
    int32_t readAt(int64_t, void*, int32_t) override { return 0; }
};

// Line, column, message number, and the offset where that message starts.
using Place = std::tuple<int64_t, int64_t, int64_t, int64_t>;

template <typename Unit>
Unit unitOf(const std::string& bytes, size_t unit, bool msbFirst) {
    if constexpr (sizeof(Unit) == 1) {
        return static_cast<unsigned char>(bytes[unit]);
    } else {
        const auto a = static_cast<unsigned char>(bytes[2 * unit]);
        const auto b = static_cast<unsigned char>(bytes[2 * unit + 1]);
        return static_cast<Unit>(msbFirst ? a << 8 | b : b << 8 | a);
    }
}

// Every unit's place as a Finder carried from the start finds it.
template <typename Unit>
std::vector<Place> carried(const std::string& bytes, bool msbFirst, int64_t mark) {
    std::vector<Unit> units;
    for (size_t i = 0; i < bytes.size() / sizeof(Unit); ++i)
        units.push_back(unitOf<Unit>(bytes, i, msbFirst));
    std::vector<Place> places(units.size());
    Finder<Unit> finder;
    finder.skipByteOrderMark(mark);
    for (size_t at = static_cast<size_t>(mark); at < units.size(); ++at) {
        while (finder.offset() < static_cast<int64_t>(at)) finder.scan(&units[finder.offset()], 1);
        Finder<Unit> ahead = finder;
        for (size_t i = at; i < std::min(at + 2, units.size()); ++i) ahead.scan(&units[i], 1);
        places[at] = {finder.line(), finder.column(), ahead.message().number,
                      ahead.message().start};
    }
    return places;
}

// Each unit's place from unit `from` on as the index finds it, with the data seen `read`
// bytes at a time.
template <typename Unit>
void expectPlacesAsCarried(const std::string& bytes, bool msbFirst, int64_t mark, IndexSizes sizes,
                           const std::string& name, size_t from = 0) {
    const std::vector<Place> expected = carried<Unit>(bytes, msbFirst, mark);
    for (const size_t read : {size_t{1}, size_t{3}, size_t{16}, size_t{61}, bytes.size()}) {
        Nothing ahead;
        StreamIndex<Unit> index(ahead, msbFirst, mark, sizes);
        for (size_t at = 0; at < bytes.size(); at += read)
            index.see(static_cast<int64_t>(at),
                      reinterpret_cast<const unsigned char*>(bytes.data()) + at,
                      std::min(read, bytes.size() - at));
        for (size_t at = std::max(from, static_cast<size_t>(mark)); at < expected.size(); ++at) {
            StreamLocator<Unit> locator(index);  // from the last checkpoint before it
            const Location where = locator.locate(static_cast<int64_t>(at * sizeof(Unit)), -1);
            const Place found{where.line, where.column, where.message, locator.message().start};
            ASSERT_EQ(found, expected[at]) << name << ", reads of " << read << ", unit " << at;
        }
    }
}

// Forms on which a look from message start to message start would go wrong, each
// repeated so that the look meets it after a checkpoint too.
const std::vector<std::pair<std::string, std::string>> kStreams = {
    {"plain", "8=FIX.4.4|9=5|35=D|38=100|448=X|10=000|"},
    {"CRLF between messages", "8=FIX.4.4|35=D|10=000|\r\n8=FIX.4.4|35=8|10=001|\n\n"},
    {"text before a message", "8=FIX.4.4|35=D|10=000| log 8=FIX.4.4|35=F|10=1|x8=Y|"},
    {"8= in a value", "8=FIX.4.4|35=D|58==8=|10=000|"},
    {"another delimiter", "8=FIX.4.4|35=D|10=000|8=FIX.4.4|35=0|10=1|8=FIX.4.4#58=|8=X#10=2#"},
    {"a comment line", "8=FIX.4.4|35=D|10=000|\n; 8=X|8=Y|\n8=FIX.4.4|35=0|10=2|"},
    {"joined lines", "8=FIX.4.4|35=D|\n  49=A|10=000|"},
    {"characters of two bytes", "8=FIX.4.4|35=D|58=\xC3\xA9t\xC3\xA9|10=000|"},
    {"cut by a message", "8=FIX.4.4|35=D|58=a|8=FIX.4.4|35=8|10=000|"},
};

// The text `times` over, "|" standing for SOH.
std::string repeated(const std::string& text, size_t times) {
    return testutil::repeated(testutil::fix(text), times);
}

// UTF-16, least significant byte first, each "@" a character of two units.
std::string wideWithPairs(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '@') {
            out += std::string("\x3D\xD8\x00\xDE", 4);
        } else {
            out += c;
            out += '\0';
        }
    }
    return out;
}

TEST(StreamIndex, PlacesAsAFinderCarriedFromTheStart) {
    for (const auto& [name, text] : kStreams) {
        const std::string bytes = repeated(text, 6);
        // Checkpoints everywhere, then far apart with a ring that holds the whole text.
        expectPlacesAsCarried<unsigned char>(bytes, false, 0, {1 << 12, 1}, name);
        expectPlacesAsCarried<unsigned char>(bytes, false, 0, {1 << 12, 97}, name);
        expectPlacesAsCarried<char16_t>(testutil::utf16(bytes, false), false, 0, {1 << 12, 1},
                                        name + ", UTF-16");
        const std::string marked = "\xFE\xFF" + testutil::utf16(bytes, true);
        expectPlacesAsCarried<char16_t>(marked, true, 1, {1 << 12, 1}, name + ", UTF-16 marked");
    }
    const std::string pairs = wideWithPairs(repeated("8=FIX.4.4|35=D|58=a@@@@@@@@@@@@|10=0|", 6));
    expectPlacesAsCarried<char16_t>(pairs, false, 0, {1 << 12, 1}, "characters of two units");
}

TEST(StreamIndex, AMessageLongerThanALookHandsOverToAFinder) {
    // A message longer than the bytes held, its last part placed after its start is gone;
    // then messages looked at again, and a line.
    const std::string bytes =
        testutil::fix("8=FIX.4.4|10=0|8=FIX.4.4|35=D|58=" + std::string(10000, 'v') +
                      "|10=1|8=FIX.4.4|35=0|10=2|\n8=FIX.4.4|10=3|");
    expectPlacesAsCarried<unsigned char>(bytes, false, 0, {1 << 12, 1}, "long",
                                         bytes.size() - 2048);
}

TEST(StreamIndex, APlaceNoLongerHeldHasItsOffsetOnly) {
    const std::string bytes = repeated("8=FIX.4.4|35=D|58=abcdefgh|10=000|", 1000);
    Nothing ahead;
    StreamIndex<unsigned char> index(ahead, false, 0, {1 << 12, 64});
    StreamLocator<unsigned char> locator(index);
    // Placed before its bytes are dropped: from the hook, a place a checkpoint and a message
    // after the oldest held byte is exact.
    std::vector<Location> fromHook;
    index.onDrop([&] { fromHook.push_back(locator.locate(index.heldFrom() + 64 + 40, -1)); });
    for (size_t at = 0; at < bytes.size(); at += 100)
        index.see(static_cast<int64_t>(at), reinterpret_cast<const unsigned char*>(&bytes[at]),
                  std::min<size_t>(100, bytes.size() - at));
    ASSERT_FALSE(fromHook.empty());
    const std::vector<Place> expected = carried<unsigned char>(bytes, false, 0);
    for (const Location& at : fromHook) {
        const Place& place = expected[static_cast<size_t>(at.offset)];
        EXPECT_EQ((Place{at.line, at.column, at.message, std::get<3>(place)}), place) << at.offset;
    }
    StreamLocator<unsigned char> late(index);
    const Location gone = late.locate(10, -1);
    EXPECT_EQ(gone.offset, 10);
    EXPECT_EQ((Place{gone.line, gone.column, gone.message, 0}), (Place{0, 0, 0, 0}));
    EXPECT_TRUE(gone.field.empty());
}

TEST(ByteRing, HoldsTheLastBytesAsItGrowsAndWraps) {
    std::string all;
    for (int i = 0; i < 100000; ++i) all += static_cast<char>(i * 7 + i / 251);
    for (const size_t piece : {size_t{1}, size_t{1000}, size_t{4097}, size_t{40000}}) {
        ByteRing ring(1 << 14);
        for (size_t at = 0; at < all.size(); at += piece) {
            const size_t n = std::min(piece, all.size() - at);
            ring.append(reinterpret_cast<const unsigned char*>(&all[at]), n);
            const int64_t held = std::min<int64_t>(static_cast<int64_t>(at + n), 1 << 14);
            ASSERT_EQ(ring.end() - ring.start(), held) << piece << " " << at;
            std::string copy(static_cast<size_t>(held), '\0');
            ASSERT_EQ(ring.copy(ring.start(), reinterpret_cast<unsigned char*>(copy.data()),
                                static_cast<int32_t>(held)),
                      held);
            ASSERT_EQ(copy, all.substr(static_cast<size_t>(ring.start()), copy.size()))
                << piece << " " << at;
        }
        unsigned char byte;
        EXPECT_EQ(ring.copy(ring.start() - 1, &byte, 1), -1);
        EXPECT_EQ(ring.copy(ring.end(), &byte, 1), 0);
    }
}

}  // namespace
