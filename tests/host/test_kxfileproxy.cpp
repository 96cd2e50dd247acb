/*
 * Tests for KXFileProxy, which reads files or sources published under a name and decodes them into
 * UTF-16 characters. They cover decoding of UTF-16 in either byte order and of single bytes when a
 * buffer of a few bytes splits the units, and putting a character back. They also cover seeking
 * inside and outside the buffer, including past 32 bits, copies that share the open file, and
 * refused opens that leave the proxy closed. Published sources report where their reader stands,
 * and on Windows both path spellings and wide names must open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kxapi/kxvalidator.h"
#include "kxutil/kxfileproxy.h"
#include "kxutil/kxwstring.h"
#include "testutil.h"

namespace {

using testutil::TempFile;

// Drains the proxy until wgetch answers kEndOfData, which it keeps answering once the data has
// ended.
std::u16string readAll(KXFileProxy& proxy) {
    std::u16string out;
    for (char16_t c = proxy.wgetch(); c != KXFileProxy::kEndOfData; c = proxy.wgetch()) out += c;
    return out;
}

TEST(KXFileProxy, DecodesEachCharacterSetAcrossBufferRefills) {
    const struct {
        std::string bytes;
        KX_CSET cset;
        bool msbFirst;
        std::u16string expected;
    } cases[] = {
        {std::string("\0008\0=\x20\xAC", 6), KX_CSET_UTF16, true, u"8=\u20AC"},
        {std::string("8\0=\0\xAC\x20", 6), KX_CSET_UTF16, false, u"8=\u20AC"},
        {std::string("A\0B", 3), KX_CSET_UTF16, false, u"A"},  // a lone last byte ends the data
        {"0123456789\xE9", KX_CSET_BYTE, false, u"0123456789\u00E9"},
    };
    KXFileProxy proxy;  // reused: opening resets the byte order to LSB and the unit size
    for (const auto& c : cases) {
        TempFile file(c.bytes);
        ASSERT_EQ(proxy.openfile(file.c_str(), "rbu", c.cset), 0);
        // With three bytes a fill and two-byte units, the unit in bytes 2 and 3 straddles the
        // first refill and must be joined across it.
        proxy.setBufferSize(3);  // units split by the end of the buffer
        // Set after openfile, since opening resets the byte order to LSB.
        if (c.msbFirst) proxy.setMSBFirst(true);
        EXPECT_EQ(readAll(proxy), c.expected) << c.bytes.size();
        const int64_t unit = c.cset == KX_CSET_UTF16 ? 2 : 1;
        // tell counts bytes, not characters: for "A\0B" it is 2, because the lone byte is never
        // consumed.
        EXPECT_EQ(proxy.tell(), unit * static_cast<int64_t>(c.expected.size()));
        EXPECT_EQ(proxy.wgetch(), KXFileProxy::kEndOfData);  // stays at the end
    }
}

TEST(KXFileProxy, SeeksInsideOrOutsideTheBufferCopiesKeepTheFileAndBadOpensAreRefused) {
    const std::string text = "0123456789abcdefghij";
    TempFile file(text);
    KXFileProxy proxy;
    ASSERT_EQ(proxy.openfile(file.c_str(), "rb", KX_CSET_BYTE), 0);
    proxy.setBufferSize(4);
    EXPECT_EQ(proxy.wgetch(), u'0');
    // The second character is given back, so tell stays at 1 and wgetch returns '1' again.
    proxy.wputBack(proxy.wgetch());
    EXPECT_EQ(proxy.tell(), 1);  // a character given back counts as unread
    EXPECT_EQ(proxy.wgetch(), u'1');
    {
        // The copy starts where the proxy stands but advances on its own, so the original still
        // reads '2' afterwards.
        KXFileProxy copy(proxy);
        EXPECT_EQ(copy.wgetch(), u'2');
        KXFileProxy assigned;
        assigned = copy;
        // Self-assignment must leave the copy intact and still reading from '3'.
        assigned = assigned;
        EXPECT_EQ(readAll(assigned), u"3456789abcdefghij");
        // Closing a copy with false keeps the file open for the original, as the next check shows.
        copy.close(false);
    }
    EXPECT_TRUE(proxy.isOpen());
    EXPECT_EQ(proxy.wgetch(), u'2');
    // Past 4 GiB: a position cut to 32 bits would read "1" again.
    const int64_t beyond32Bits = (int64_t{1} << 32) + 1;
    // With a buffer of 4 bytes, these offsets alternate between inside and outside what was last
    // read; 20 and beyond32Bits lie at or past the end of the file and read kEndOfData.
    for (const int64_t position : {int64_t{15}, int64_t{3}, int64_t{4}, int64_t{19}, int64_t{0},
                                   int64_t{20}, beyond32Bits, int64_t{8}}) {
        ASSERT_EQ(proxy.seek(position, 0), 0);
        EXPECT_EQ(proxy.tell(), position);
        EXPECT_EQ(proxy.wgetch(), position < 20 ? text[position] : KXFileProxy::kEndOfData);
    }
    // A negative offset and a whence of 1 are both refused with -1.
    EXPECT_EQ(proxy.seek(-1, 0), -1);
    EXPECT_EQ(proxy.seek(0, 1), -1);
    // Emptying the file proves that a seek inside the buffer reads from the buffer.
    ASSERT_EQ(truncate(file.c_str(), 0), 0);
    // The loop ended by reading at 8, so bytes 8 to 11 are still buffered, and this seek is served
    // from them although the file is now empty.
    ASSERT_EQ(proxy.seek(8, 0), 0);
    proxy.wputBack(proxy.wgetch());
    char buffer[32] = {};
    const int32_t buffered = proxy.read(buffer, 32);  // the character given back comes first
    ASSERT_GT(buffered, 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(buffered)), text.substr(8, buffered));
    // The buffered bytes are exhausted and the truncated file has nothing more to give.
    EXPECT_EQ(proxy.getch(), -1);
    // Each refused open, even for an existing file in write mode or with KX_CSET_DEFAULT, leaves
    // the proxy closed.
    EXPECT_EQ(proxy.openfile("/nonexistent/kxvfix/file", "rb", KX_CSET_BYTE), -1);
    EXPECT_EQ(proxy.openfile(testutil::temporaryDirectory().c_str(), "rb", KX_CSET_BYTE), -1);
    EXPECT_EQ(proxy.openfile(file.c_str(), "wb", KX_CSET_BYTE), -1);
    EXPECT_EQ(proxy.openfile(file.c_str(), "rb", KX_CSET_DEFAULT), -1);
    EXPECT_FALSE(proxy.isOpen());
    EXPECT_EQ(proxy.wgetch(), KXFileProxy::kEndOfData);
    EXPECT_LT(proxy.read(buffer, 4), 0);
    EXPECT_EQ(proxy.close(false), -1);
}

// Bytes from memory, a few at a time, as a pipe delivers them.
class TrickleSource : public KXByteSource {
  public:
    explicit TrickleSource(std::string bytes) : bytes_(std::move(bytes)) {}
    // Reads at most 3 bytes at a time, returns 0 exactly at the end, and returns -1 past the end.
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        if (offset > static_cast<int64_t>(bytes_.size())) return -1;
        const auto n = std::min<size_t>({3, static_cast<size_t>(count), bytes_.size() - offset});
        std::memcpy(buffer, bytes_.data() + offset, n);
        return static_cast<int32_t>(n);
    }

  private:
    std::string bytes_;
};

TEST(KXFileProxy, PublishedSourcesAreReadByNameAndTellWhereTheirReaderStands) {
    const std::u16string name = u"published:one";
    // "8=FIX|9=5" in big-endian UTF-16 is 18 bytes, which takes six reads of 3 bytes.
    TrickleSource source(testutil::utf16("8=FIX|9=5", true));
    ASSERT_TRUE(KXSources::publish(name.c_str(), &source));
    KXFileProxy proxy;
    ASSERT_EQ(proxy.openfile(name.c_str(), "rbu", KX_CSET_UTF16), 0);
    proxy.setMSBFirst(true);
    EXPECT_EQ(KXSources::readerPosition(name.c_str()), 0);
    // The window keeps what it had and grows, decoded, until the data ends.
    while (proxy.fill()) {
    }
    EXPECT_EQ(proxy.window<char16_t>(), u"8=FIX|9=5");
    proxy.consume(6);
    // Six two-byte characters consumed put the reader at byte 12.
    EXPECT_EQ(KXSources::readerPosition(name.c_str()), 12);
    KXValidator validator;
    validator.addError(KXVAL_FIELD_ERROR, KXWString(u"m"), KXWString(name.c_str()), -1, -1);
    validator.addError(KXVAL_FIELD_ERROR, KXWString(u"m"), KXWString(u"other"), -1, -1);
    // An error naming the published source takes its reader's position; an unknown name gets -1.
    EXPECT_EQ(validator.errorAt(0).position, 12);
    EXPECT_EQ(validator.errorAt(1).position, -1);
    proxy.close(false);
    EXPECT_EQ(KXSources::readerPosition(name.c_str()), -1);
    KXSources::withdraw(name.c_str());
    // Once withdrawn, the name is looked up as a path, and no such file exists.
    EXPECT_EQ(proxy.openfile(name.c_str(), "rb", KX_CSET_BYTE), -1);  // a file again: none
}

#if defined(_WIN32)
TEST(KXFileProxy, OpensWindowsPathsInEitherSpellingAndWideNamesWithoutLoss) {
    TempFile file("8=FIX");
    std::string forward = file.path();
    std::replace(forward.begin(), forward.end(), '\\', '/');
    std::string lowerDrive = file.path();
    // Only the drive letter is lowered, giving the same path in the other case.
    lowerDrive[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerDrive[0])));
    ASSERT_EQ(file.path().substr(1, 2), ":\\");
    KXFileProxy proxy;
    for (const std::string& path : {file.path(), forward, lowerDrive}) {
        ASSERT_EQ(proxy.openfile(path.c_str(), "rb", KX_CSET_BYTE), 0) << path;
        EXPECT_EQ(readAll(proxy), u"8=FIX") << path;
    }
    // Beyond the ANSI code page: the UTF-16 name reaches the system unconverted.
    KXWString wide;
    wide.Assign(testutil::temporaryDirectory().c_str(), KX_CSET_DEFAULT);
    wide += u"kxvfix-\u03C9\u4E2D.dat";
    // On Windows wchar_t is 16 bits, so the UTF-16 buffer can be passed to _wfopen as it is.
    const auto* name = reinterpret_cast<const wchar_t*>(wide.c_str());
    FILE* out = _wfopen(name, L"wb");
    ASSERT_NE(out, nullptr);
    std::fputs("8=", out);
    std::fclose(out);
    EXPECT_EQ(proxy.openfile(wide.c_str(), "rb", KX_CSET_BYTE), 0);
    EXPECT_EQ(readAll(proxy), u"8=");
    proxy.close(false);
    _wremove(name);
}
#endif

}  // namespace
