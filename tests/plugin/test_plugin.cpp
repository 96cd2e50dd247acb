// The plug-in's reader of FIX files, and its validators made and run on several threads at
// once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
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

// The exported field reader over the walker's cursor (whose windows and character sets the
// walks cover): a peek leaves the position, a read consumes and sums the field.
TEST(KXFIXDoc, PeekLeavesThePositionAndReadConsumesTheField) {
    TempFile file(fix("35=D|58=a=b|"));
    KXFIXDoc doc;
    ASSERT_EQ(doc.openfile(file.c_str(), "rbu", KX_CSET_BYTE), 0);
    // Per field: peekTag's answer, the tag, the position after the peek, readValue's answer,
    // the value, its sum and the position after the read.
    using Field =
        std::tuple<int32_t, std::u16string, int64_t, int32_t, std::u16string, int64_t, int64_t>;
    std::vector<Field> fields;
    for (int i = 0; i < 3; ++i) {
        KXWString tag(u"stale"), value(u"stale");
        const int32_t tagLength = doc.peekTag(tag);
        const int64_t peekedAt = doc.tell();
        const int32_t valueLength = doc.readValue(value);
        fields.emplace_back(tagLength, tag.c_str(), peekedAt, valueLength, value.c_str(),
                            doc.lastFieldSum(), doc.tell());
    }
    EXPECT_EQ(fields, (std::vector<Field>{{2, u"35", 0, 1, u"D", 234, 5},
                                          {2, u"58", 5, 2, u"ab", 427, 12},
                                          {0, u"", 12, 0, u"", 0, 12}}));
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
