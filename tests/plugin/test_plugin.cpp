// The plug-in's reader of FIX files, and its validators made and run on several threads at
// once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fix/kxfixvalidator.h"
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
        {"; one\n\n; the end", KX_CSET_BYTE, false, KXFileProxy::kEndOfData},
        {"8", KX_CSET_BYTE, true, u'8'},
        {"\xE9", KX_CSET_BYTE, false, u'\u00E9'},  // a byte is the character of its code
        {"8", KX_CSET_UTF16, false, KXFileProxy::kEndOfData},  // half a unit is none
    };
    KXFIXDoc doc;
    for (const auto& c : cases) {
        TempFile file(c.bytes);
        ASSERT_EQ(doc.openfile(file.c_str(), "rbu", c.cset), 0) << c.bytes;
        EXPECT_EQ(doc.isFIXFile(), c.isFix) << c.bytes;
        EXPECT_EQ(doc.wgetch(), c.next) << c.bytes;
    }
}

// Each field's tag is peeked without moving, then its value read without any "=",
// consuming and summing exactly its characters; in both character sets and wherever the
// fields fall across reads.
TEST(KXFIXDoc, PeekLeavesThePositionAndReadConsumesTheField) {
    const std::string longValue = std::string(1500, 'v') + "=" + std::string(1700, 'w');
    // Characters consumed, tag, value.
    const std::string cases[][3] = {
        {fix("35=D|"), "35", "D"},
        {fix("58=a=b|"), "58", "ab"},            // every "=" is dropped
        {fix("abc|35=D|"), fix("abc|35"), "D"},  // separators belong to the tag
        {fix("=5|"), "", "5"},                   // a field starting with "="
        {std::string(1023, '1') + fix("=x|"), std::string(1023, '1'), "x"},
        {fix("58=") + longValue + fix("|"), "58", std::string(1500, 'v') + std::string(1700, 'w')},
        {"\r\n8=" + fix("|"), "\r\n8", ""},
        {std::string(3000, '7'), std::string(KXFIXDoc::kMaxTagLength, '7'), ""},  // no "="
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
            doc.setMSBFirst(wide);
            for (const auto& [consumed, tag, value] : cases) {
                SCOPED_TRACE(tag.substr(0, 8) + " in reads of " + std::to_string(bufferSize) +
                             (wide ? ", wide" : ""));
                KXWString read(u"stale");
                const int64_t before = doc.tell();
                EXPECT_EQ(doc.peekTag(read), static_cast<int32_t>(tag.size()));
                EXPECT_EQ(doc.tell(), before);
                EXPECT_EQ(read.c_str(), std::u16string(tag.begin(), tag.end()));
                EXPECT_EQ(doc.readValue(read), static_cast<int32_t>(value.size()));
                EXPECT_EQ(read.c_str(), std::u16string(value.begin(), value.end()));
                int64_t sum = 0;
                for (const char c : consumed) sum += static_cast<unsigned char>(c);
                EXPECT_EQ(doc.lastFieldSum(), sum);
                EXPECT_EQ(doc.tell() - before,
                          static_cast<int64_t>(consumed.size()) * (wide ? 2 : 1));
            }
        }
    }
}

// A fresh validator's result and messages for the source, over the bundled FIX 4.4 schema.
std::vector<std::u16string> reports(const char* source) {
    KXFIXValidator v;
    v.SetOption(u"SchemaFile", u"" KXVFIX_SOURCE_DIR "/schemas/FIX44.xml");
    KXConnTarget target;
    target.name = KXString(source);
    std::vector<std::u16string> out{std::u16string(1, static_cast<char16_t>(v.Validate(target)))};
    for (int32_t i = 0; i < v.errorCount(); ++i) out.push_back(v.errorAt(i).message.c_str());
    return out;
}

// Side by side they report what they report one after another; the XML library's first
// initialisation is among the races, so the threads run first.
TEST(Threads, SideBySideAsOneAfterAnother) {
    const char* sources[] = {KXVFIX_SOURCE_DIR "/examples/faults.fix",
                             KXVFIX_SOURCE_DIR "/examples/executions.fix"};
    std::vector<std::u16string> together[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&together, &sources, t] { together[t] = reports(sources[t % 2]); });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(together[t], reports(sources[t % 2])) << "thread " << t;
    // The faulty file has findings to compare; the other is clean, so the bundled schema
    // loaded, whole.
    EXPECT_GT(together[0].size(), 1U);
    EXPECT_EQ(together[1], std::vector<std::u16string>{{static_cast<char16_t>(BATCH_OK)}});
}

}  // namespace
