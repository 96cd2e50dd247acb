#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixprsr/kxfixdoc.h"
#include "testutil.h"

namespace {

using testutil::fix;
using testutil::TempFile;
using testutil::utf16;

TEST(KXFIXDoc, RecognisesFixFilesAfterMarksBlanksAndComments) {
    const std::string message = fix("8=FIX.4.4|9=5|35=0|10=000|");
    const struct {
        std::string bytes;
        KX_CSET cset;
        bool isFix;
        char16_t next;  // where the reader stands afterwards
    } cases[] = {
        {"\r\n   ; note\n;another\r\n\n" + message, KX_CSET_BYTE, true, u'8'},
        {"\xFE\xFF" + utf16(";c\n" + message, true), KX_CSET_UTF16, true, u'8'},
        {utf16(message, false), KX_CSET_UTF16, true, u'8'},  // LSB again after an MSB file
        {fix("9=5|8=FIX.4.4|"), KX_CSET_BYTE, false, u'9'},
        {"", KX_CSET_BYTE, false, KXFileProxy::kEndOfData},
        {"; one\n\n; the end", KX_CSET_BYTE, false, KXFileProxy::kEndOfData},
        {"8", KX_CSET_BYTE, true, u'8'},
    };
    KXFIXDoc doc;
    for (const auto& c : cases) {
        TempFile file(c.bytes);
        ASSERT_EQ(doc.openfile(file.c_str(), "rbu", c.cset), 0) << c.bytes;
        EXPECT_EQ(doc.isFIXFile(), c.isFix) << c.bytes;
        EXPECT_EQ(doc.wgetch(), c.next) << c.bytes;
    }
}

// Peeks, checking that the position stays put and that the count is the tag's length.
std::u16string peek(KXFIXDoc& doc) {
    KXWString tag(u"stale");
    const int64_t at = doc.tell();
    const int32_t n = doc.peekTag(tag);
    EXPECT_EQ(n, tag.length());
    EXPECT_EQ(doc.tell(), at);
    return tag.c_str();
}

std::u16string widened(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Each field reads as its tag (peeked twice, nothing consumed), then its value without
// any "=", consuming exactly its characters; in both character sets and wherever the
// fields fall across reads.
TEST(KXFIXDoc, PeekLeavesThePositionAndReadConsumesTheField) {
    const std::string longValue = std::string(1500, 'v') + "=" + std::string(1700, 'w');
    const std::string sevens(3000, '7');
    // Characters consumed, tag, value.
    const std::string cases[][3] = {
        {fix("35=D|"), "35", "D"},
        {fix("58=a=b|"), "58", "ab"},  // every "=" is dropped
        {fix("abc|35=D|"),
         "abc\x01"
         "35",
         "D"},                  // separators belong to the tag
        {fix("=5|"), "", "5"},  // a field starting with "="
        {std::string(1023, '1') + fix("=x|"), std::string(1023, '1'), "x"},
        {fix("58=") + longValue + fix("|"), "58", std::string(1500, 'v') + std::string(1700, 'w')},
        {"\r\n8=" + fix("|"), "\r\n8", ""},
        {sevens, std::string(KXFIXDoc::kMaxTagLength, '7'), ""},  // no "=": bounded
        {"", "", ""},
    };
    std::string text;
    for (const auto& c : cases) text += c[0];
    for (const bool wide : {false, true}) {
        TempFile file(wide ? utf16(text, true) : text);
        for (const int32_t bufferSize : {16, 1000, 16384}) {
            KXFIXDoc doc;
            ASSERT_EQ(doc.openfile(file.c_str(), "rbu", wide ? KX_CSET_UTF16 : KX_CSET_BYTE), 0);
            doc.setBufferSize(bufferSize);
            if (wide) doc.setMSBFirst(true);
            for (const auto& [consumed, tag, value] : cases) {
                const std::string where = tag.substr(0, 8) + " in reads of " +
                                          std::to_string(bufferSize) + (wide ? ", wide" : "");
                EXPECT_EQ(peek(doc), widened(tag)) << where;
                EXPECT_EQ(peek(doc), widened(tag)) << where;
                KXWString read(u"stale");
                const int64_t before = doc.tell();
                const int32_t n = doc.readValue(read);
                EXPECT_EQ(n, read.length());
                EXPECT_EQ(read.c_str(), widened(value)) << where;
                int64_t sum = 0;
                for (const char c : consumed) sum += static_cast<unsigned char>(c);
                EXPECT_EQ(doc.lastFieldSum(), sum) << where;
                EXPECT_EQ(doc.tell() - before,
                          static_cast<int64_t>(consumed.size()) * (wide ? 2 : 1));
            }
        }
    }
}

}  // namespace
