// The host libraries: strings and their conversions, the log, the file proxy and the
// sources a host publishes, and the validator base class's options and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kxapi/kxvalidator.h"
#include "kxutil/kxfileproxy.h"
#include "kxutil/kxfilestat.h"
#include "kxutil/kxglob.h"
#include "kxutil/kxstring.h"
#include "kxutil/kxwstring.h"
#include "memorysource.h"
#include "testutil.h"

namespace {

using testutil::TempFile;

std::u16string str(const KXWString& s) {  // by length: a stray zero must not hide the rest
    return {s.c_str(), static_cast<size_t>(s.length())};
}

TEST(KXWString, SearchGrowAndCompareExactly) {
    KXWString s(u"G.453");
    EXPECT_EQ(s.find(u'.'), 1);
    EXPECT_EQ(s.find(u'4', 3), -1);
    for (int i = 0; i < 5; ++i) s += s.c_str();        // its own text, moved by growth
    EXPECT_EQ(str(s.substr(150, 99)), u"G.453G.453");  // 160 long: the count is clamped
    const char16_t* storage = s.c_str();
    s.clear();  // keeps the storage, so a reused working string stops allocating
    s += u'x';
    EXPECT_EQ(s.c_str(), storage);
    KXWString copy(s);
    copy += u'y';
    EXPECT_EQ(str(s) + str(copy), u"xxy");
    EXPECT_TRUE(KXWString(u"35") == KXWString(u"35") && !(KXWString(u"35") == KXWString(u"350")));
}

#if !defined(_WIN32)
TEST(KXWString, ConvertsUtf8BothWaysAndReplacesWhatCannotConvert) {
    // One to four bytes a character, there and back.
    const char* utf8 = "path/caf\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    KXWString w;
    EXPECT_TRUE(w.Assign(utf8, KX_CSET_DEFAULT, -1));
    EXPECT_EQ(str(w), u"path/caf\u00E9\u20AC\U0001F600");
    KXString back;
    EXPECT_TRUE(back.Assign(w.c_str(), KX_CSET_DEFAULT, -1));
    EXPECT_STREQ(back.c_str(), utf8);
    // A bad lead byte, an overlong form and a cut sequence: one U+FFFD each.
    EXPECT_FALSE(w.Assign("\xFF-\xC0\xAF-\xE2\x82", KX_CSET_DEFAULT, -1));
    EXPECT_EQ(str(w), u"\uFFFD-\uFFFD-\uFFFD");
    EXPECT_FALSE(back.Assign(u"\xD800x", KX_CSET_DEFAULT));  // lone surrogate
    EXPECT_STREQ(back.c_str(), "\xEF\xBF\xBDx");
    EXPECT_FALSE(back.Assign(u"\u20AC", KX_CSET_BYTE));
    EXPECT_STREQ(back.c_str(), "?");
}
#else
// Character set 0 is the ANSI code page there; the cases are those of code page 1252.
TEST(KXWString, ConvertsTheAnsiCodePageBothWaysWithoutBestFit) {
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
    const std::pair<const char*, std::u16string> cases[] = {
        {"C:\\data\\caf\xE9\x80", u"C:\\data\\caf\u00E9\u20AC"},  // \x80: not Latin-1
        {"", u""},
    };
    for (const auto& [ansi, utf16] : cases) {
        KXWString w;
        EXPECT_TRUE(w.Assign(ansi, KX_CSET_DEFAULT, -1)) << ansi;
        EXPECT_EQ(str(w), utf16) << ansi;
        KXString back;
        EXPECT_TRUE(back.Assign(w.c_str(), KX_CSET_DEFAULT, -1));
        EXPECT_STREQ(back.c_str(), ansi);
    }
    // A best fit would turn some of these into other, existing names ("A", "a").
    KXString narrow;
    EXPECT_FALSE(narrow.Assign(u"\u0100\uFF41\xD800\U0001F600", KX_CSET_DEFAULT));
    EXPECT_EQ(std::string(narrow.c_str()).find_first_not_of('?'), std::string::npos)
        << narrow.c_str();
}
#endif

// Lines are logged in character set 0, as paths are written; located diagnostics can come
// file first.
TEST(KXGlob, LogMessageFormatsItsArgumentsInEitherStyle) {
    std::vector<std::string> lines;
    KXGlob::SetLogSink(
        [](int32_t level, BATCHERR code, const char* line, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(
                std::to_string(level) + "/" + std::to_string(code) + " " + line);
        },
        &lines);
    const char* format = "Browser: Error: At line %d, column %d of file %s: %s";
    KXGlob::SetLogStyle(KXGlob::kLocatedFirst);
    KXGlob::LogMessage(4, BATCH_CHECK_FAILED, format, 3, 7, u"/a: b.xml", u"bad: %s");
    KXGlob::LogMessage(2, BATCH_CHECK_FAILED, format, 3, 0, u"s.xml", u"odd");
    KXGlob::LogMessage(8, BATCH_CHECK_FAILED, format, 0, 0, u"s.xml", u"gone");
    KXGlob::LogMessage(4, BATCH_CHECK_FAILED, "At line %d of %s", 3, u"s.xml");
    KXGlob::SetLogStyle(KXGlob::kAsFormatted);
    KXGlob::LogMessage(8, BATCH_CHECK_FAILED, lgettext(format), int32_t{3}, int32_t{-1},
                       u"/s\u00E9.xml", u"bad %d");
    KXGlob::LogMessage(2, BATCH_OK, "100%% %s %q", nullptr);
    KXGlob::SetLogSink(nullptr, nullptr);
    KXString path;
    path.Assign(u"/s\u00E9.xml", KX_CSET_DEFAULT);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "4/4 /a: b.xml:3:7: error: bad: %s", "2/4 s.xml:3: warning: odd",
                         "8/4 s.xml: fatal error: gone", "4/4 At line 3 of s.xml",
                         std::string("8/4 Browser: Error: At line 3, column -1 of file ") +
                             path.c_str() + ": bad %d",
                         "2/0 100% (null) q"}));
}

TEST(KXGlob, TruthValuesAreExactlyTheTrueWords) {
    const char* words = "True.False.true.false";
    for (const char* text : {"True", "true"}) EXPECT_TRUE(KXGlob::StrToBool(text, words));
    for (const char* text : {"False", "false", "TRUE", "1", "", "True.", "Tru"})
        EXPECT_FALSE(KXGlob::StrToBool(text, words)) << text;
    EXPECT_FALSE(KXGlob::StrToBool(nullptr, words));
}

std::u16string readAll(KXFileProxy& proxy) {
    std::u16string out;
    for (char16_t c = proxy.wgetch(); c != KXFileProxy::kEndOfData; c = proxy.wgetch()) out += c;
    return out;
}

TEST(KXFileProxy, SeeksInsideOrOutsideTheBufferCopiesKeepTheFileAndBadOpensAreRefused) {
    const std::string text = "0123456789abcdefghij";
    TempFile file(text);
    KXFileProxy proxy;
    ASSERT_EQ(proxy.openfile(file.c_str(), "rb", KX_CSET_BYTE), 0);
    proxy.setBufferSize(4);
    EXPECT_EQ(proxy.wgetch(), u'0');
    EXPECT_EQ(proxy.wgetch(), u'1');
    {
        KXFileProxy copy(proxy);
        EXPECT_EQ(copy.wgetch(), u'2');
        KXFileProxy assigned;
        assigned = copy;
        assigned = assigned;
        EXPECT_EQ(readAll(assigned), u"3456789abcdefghij");
        copy.close(false);
    }
    EXPECT_EQ(proxy.wgetch(), u'2');
    // Past 4 GiB: a position cut to 32 bits would read "1" again.
    const int64_t beyond32Bits = (int64_t{1} << 32) + 1;
    for (const int64_t position : {int64_t{15}, int64_t{3}, int64_t{4}, int64_t{19}, int64_t{0},
                                   int64_t{20}, beyond32Bits, int64_t{8}}) {
        ASSERT_EQ(proxy.seek(position, 0), 0);
        EXPECT_EQ(proxy.tell(), position);
        EXPECT_EQ(proxy.getch(), position < 20 ? text[position] : -1);
    }
    EXPECT_EQ(proxy.seek(-1, 0), -1);
    EXPECT_EQ(proxy.seek(0, 1), -1);
    // Emptying the file proves that a seek inside the buffer reads from the buffer.
    ASSERT_EQ(truncate(file.c_str(), 0), 0);
    ASSERT_EQ(proxy.seek(8, 0), 0);
    EXPECT_EQ(proxy.wgetch(), u'8');
    EXPECT_EQ(proxy.openfile("/nonexistent/kxvfix/file", "rb", KX_CSET_BYTE), -1);
    EXPECT_EQ(proxy.openfile(testutil::temporaryDirectory().c_str(), "rb", KX_CSET_BYTE), -1);
    EXPECT_EQ(proxy.openfile(file.c_str(), "wb", KX_CSET_BYTE), -1);
    EXPECT_EQ(proxy.openfile(file.c_str(), "rb", KX_CSET_DEFAULT), -1);
    EXPECT_EQ(proxy.wgetch(), KXFileProxy::kEndOfData);
    EXPECT_EQ(proxy.close(false), -1);  // a refused open leaves nothing open
}

// An option without callbacks or alternate name, as a plug-in may declare one. Options
// with callbacks are exercised through the plug-in's own.
struct MuteValidator : KXValidator {
    int OptionDefCount() const override { return 1; }
    const KXOptionDef* const* GetOptionDefs() const override {
        static const KXOptionDef mute(u"Mute", u"", u"", 0, "", u"", nullptr, nullptr, nullptr,
                                      nullptr, nullptr, 0, nullptr, nullptr, 65535, 1);
        static const KXOptionDef* const defs[] = {&mute, nullptr};
        return defs;
    }
};

TEST(KXValidator, OptionsWithoutCallbacksOrNameAreUnknown) {
    MuteValidator v;
    KXWString value;
    EXPECT_EQ(v.SetOption(u"Mute", u"1"), BATCH_UNKNOWN_OPTION);
    EXPECT_EQ(v.GetOption(u"Mute", value), BATCH_UNKNOWN_OPTION);
    EXPECT_EQ(v.FindOptionDef(u""), nullptr);  // though Mute has no alternate name
    EXPECT_EQ(KXValidator().SetOption(u"Mute", u"1"), BATCH_UNKNOWN_OPTION);
}

// One proxy reads source after source, its buffer kept over each close: every read starts
// at its own source's first byte, whatever the one before left. Names that begin alike are
// told apart, whether opened again with nothing published between or after a publication,
// and the registry knows the reader while, and only while, it reads.
TEST(KXFileProxy, AKeptBufferReadsEachPublishedSourceFromItsStart) {
    const std::vector<std::u16string> names = {u"kx:source:1", u"kx:source:10", u"kx:source"};
    std::vector<std::string> bytes = {std::string(40000, 'a') + "end", "8=FIX.4.4|9=5|", ""};
    std::deque<testutil::MemorySource> sources(bytes.begin(), bytes.end());
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(KXSources::publish(names[i].c_str(), &sources[i]));
    KXFileProxy proxy;
    const auto open = [&proxy](const std::u16string& name) {
        EXPECT_EQ(proxy.openfile(name.c_str(), "rb", KX_CSET_BYTE), 0);
        std::string read;
        for (int32_t c = proxy.getch(); c >= 0; c = proxy.getch()) read += static_cast<char>(c);
        EXPECT_EQ(KXSources::readerPosition(name.c_str()), proxy.tell());
        return read;
    };
    for (const size_t i : {0, 0, 1, 2, 0, 1}) {
        EXPECT_EQ(open(names[i]), bytes[i]);
        proxy.close(true);
        EXPECT_EQ(KXSources::readerPosition(names[i].c_str()), -1);
    }
    sources.emplace_back(std::string(20, 'b'));
    ASSERT_TRUE(KXSources::publish(names[0].c_str(), &sources.back()));  // the latest source
    EXPECT_EQ(open(names[0]), std::string(20, 'b'));
    ASSERT_TRUE(KXSources::publish(u"kx:other", &sources.back()));  // while names[0] is open
    proxy.close(true);
    EXPECT_EQ(KXSources::readerPosition(names[0].c_str()), -1);
    for (const std::u16string& name : names) KXSources::withdraw(name.c_str());
    KXSources::withdraw(u"kx:other");
    EXPECT_EQ(proxy.openfile(u"kx:source:10", "rb", KX_CSET_BYTE), -1);  // withdrawn: a file
}

// Errors are kept in order until cleared, each with where the reader of its file stood
// when that file is a published source.
TEST(KXValidator, ErrorsRecordWhereThePublishedSourcesReaderStands) {
    const std::u16string name = u"published:one";
    testutil::MemorySource source(testutil::utf16("8=FIX|9=5", true));
    ASSERT_TRUE(KXSources::publish(name.c_str(), &source));
    KXFileProxy proxy;
    ASSERT_EQ(proxy.openfile(name.c_str(), "rbu", KX_CSET_UTF16), 0);
    proxy.setMSBFirst(true);
    // The window keeps what it had and grows, decoded, until the data ends.
    while (proxy.fill()) continue;
    EXPECT_EQ(proxy.window<char16_t>(), u"8=FIX|9=5");
    proxy.consume(6);
    KXValidator validator;
    validator.addError(KXVAL_OTHER_ERROR, KXWString(u"first"), KXWString(name.c_str()), -1, -1);
    validator.addError(KXVAL_FIELD_ERROR, KXWString(u"second"), KXWString(u"?"), 3, 4);
    const KXValidator copy(validator);
    validator.clearErrors();  // the copy keeps its own
    using Error = std::tuple<KXVALERROR, std::u16string, std::u16string, int32_t, int32_t, int64_t>;
    std::vector<Error> kept;
    for (int32_t i = 0; i < copy.errorCount(); ++i) {
        const KXValError& e = copy.errorAt(i);
        kept.emplace_back(e.kind, e.message.c_str(), e.file.c_str(), e.line, e.column, e.position);
    }
    EXPECT_EQ(kept, (std::vector<Error>{{KXVAL_OTHER_ERROR, u"first", name, -1, -1, 12},
                                        {KXVAL_FIELD_ERROR, u"second", u"?", 3, 4, -1}}));
    proxy.close(false);
    EXPECT_EQ(KXSources::readerPosition(name.c_str()), -1);
    // A published name is what its source says of itself, here nothing; withdrawn, a file.
    KXFileStat stat;
    EXPECT_FALSE(KXStatFile(name.c_str(), stat));
    KXSources::withdraw(name.c_str());
    EXPECT_EQ(proxy.openfile(name.c_str(), "rb", KX_CSET_BYTE), -1);  // a file again: none
    const testutil::TempFile file("8=FIX");
    KXWString path;
    path.Assign(file.c_str(), KX_CSET_DEFAULT);
    EXPECT_TRUE(KXStatFile(path.c_str(), stat) && stat.size == 5);
    testutil::MemorySource told(std::string(42, 'x'), 3, -1, true);
    ASSERT_TRUE(KXSources::publish(path.c_str(), &told));
    EXPECT_TRUE(KXStatFile(path.c_str(), stat) && stat.size == 42);  // the source, not the file
    KXSources::withdraw(path.c_str());
}

#if defined(_WIN32)
TEST(KXFileProxy, OpensWindowsPathsInEitherSpellingAndWideNamesWithoutLoss) {
    TempFile file("8=FIX");
    std::string forward = file.path();
    std::replace(forward.begin(), forward.end(), '\\', '/');
    std::string lowerDrive = file.path();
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
