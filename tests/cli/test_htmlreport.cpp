// The HTML report: messages split into fields, field names from the dictionary, data
// escaped, and each finding beside the field it concerns.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "htmlreport.h"
#include "kxutil/kxstring.h"
#include "reportfile.h"
#include "testutil.h"

namespace {

// Each field shown as "offset tag=value", after whether the message ended there.
template <typename Unit>
std::string split(const std::basic_string<Unit>& units, int64_t first, Delimiter delimiter) {
    std::vector<ShownField> shown;
    std::string out = splitFields(units, first, delimiter, shown) ? "ended:" : "open:";
    for (const ShownField& f : shown)
        out += " " + std::to_string(f.offset) + " " + f.tag + "=" + f.value;
    return out;
}

TEST(SplitFields, EndsWhereTheMessageEnds) {
    const std::string x300(300, 'x');
    const std::vector<std::tuple<std::string, Delimiter, std::string>> cases = {
        {"8=FIX.4.4|35=D|10=001|8=FIX.4.4|", {u'|'}, "ended: 10 8=FIX.4.4 20 35=D 25 10=001"},
        {"8=A^A35=D^A10=1^A", {u'^', Delimiter::Text::CaretA}, "ended: 10 8=A 15 35=D 21 10=1"},
        // Over lines: a field begins after the line's indentation.
        {"8=A[SOH]35=D[SOH]\r\n  58=x[SOH]10=1[SOH]",
         {u'[', Delimiter::Text::Bracket},
         "ended: 10 8=A 18 35=D 31 58=x 40 10=1"},
        {"8=A|35=D|8=B|9=1|", {u'|'}, "ended: 10 8=A 14 35=D"},  // cut short by the next
        {"8=A|35=D|58", {u'|'}, "open: 10 8=A 14 35=D 19 58="},
        {testutil::fix("8=A|58=") + x300, {}, "open: 10 8=A 14 58=" + x300.substr(0, 256) + "..."},
    };
    for (const auto& [text, delimiter, expected] : cases)
        EXPECT_EQ(split(std::basic_string<unsigned char>(text.begin(), text.end()), 10, delimiter),
                  expected);
    // UTF-16: offsets in bytes, two to a unit.
    EXPECT_EQ(split(std::u16string(u"8=A|10=1|"), 1, {u'|'}), "ended: 2 8=A 10 10=1");
}

TEST(HtmlReport, DataIsTextWhateverItHolds) {
    const auto shown = [](const std::u16string& text) {  // in the program's character set
        KXString narrow;
        narrow.Assign(text.c_str(), KX_CSET_DEFAULT);
        return htmlText(narrow.c_str());
    };
    EXPECT_EQ(shown(u"<script>a&b\"c'd\x01\r\ncaf\u00e9</script>"),
              "&lt;script&gt;a&amp;b&quot;c&#39;d\\x01\\r\\ncaf&#xE9;&lt;/script&gt;");
#if !defined(_WIN32)
    EXPECT_EQ(shown(u"\U0001F600"), "&#x1F600;");  // no ANSI code page holds it
#endif
}

TEST(HtmlReport, MarksEachFaultyFieldAndHoldsNoMarkupFromTheData) {
    Dictionaries dictionaries(std::string(KXVFIX_SOURCE_DIR) + "/dictionaries/");
    FindingNames names(dictionaries, "", "");
    // Message 2 shown, its Side (54) faulty, and its end; message 3 not shown.
    Location side{120, 3, 26, 2, "D", "54=<b>", false, "FIX.4.4", ""};
    Location end{100, 3, 6, 2, "D", "", true, "FIX.4.4", ""};
    Location third{300, 4, 6, 3, "D", "54=Z", false, "FIX.4.4", ""};
    const std::string source = "<i>s.log";
    const std::vector<Finding> findings = {
        Finding::fromValidator(2, source, "Field 54 failed to match specified value", 0),
        Finding::fromValidator(2, source, "Field 11 is missing", 0),
        Finding::fromValidator(2, source, "Field 54 failed to match specified value", 0),
        Finding::fromHost(KXFinding::ReadingStopped, source, "gzip: <oops>", third),
        Finding::fromValidator(3, "?", "No schema specs file is found!", 19)};
    const std::optional<Location> places[] = {side, end, third, third, std::nullopt};
    ShownMessage m;
    m.start = {100, 3, 6, 2, "D", "8=FIX.4.4", false, "FIX.4.4", ""};
    m.fields = {{100, "8", "FIX.4.4"},
                {110, "55", "<script>x</script>"},
                {120, "54", "<b>"},
                {130, "<i>", "1"}};
    const testutil::TempFile page("");
    {
        ReportFile file(page.path());
        HtmlReport report(file.output(), &names);
        for (size_t i = 0; i < findings.size(); ++i) {
            Finding f = findings[i];
            f.where = places[i];
            report.finding(source, f);
        }
        report.shown(source, m);  // after its findings, as the messages framing tells it
        const FileEnd done{source, 19, 5, 0, {"messages", "|", 3, 2, 1}};
        report.fileDone(done);
        Summary summary;
        summary.add(done);
        report.finish(summary);
        ASSERT_EQ(file.finish(), "");
    }
    std::ifstream in(page.path(), std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The page's text, each cell ended by "|", a faulty row begun by "!".
    std::string text = std::regex_replace(html, std::regex("<tr class=\"faulty\">"), "!");
    text = std::regex_replace(std::regex_replace(text, std::regex("</td>"), "|"),
                              std::regex("<[^>]*>"), "");
    for (const char* shown :
         {"\n!54|Side|&lt;b&gt;|3:26 field error: Field 54 failed to match specified value|\n",
          "\n8|BeginString|FIX.4.4||\n", "\n55|Symbol|&lt;script&gt;x&lt;/script&gt;||\n",
          "&lt;i&gt;s.log", "Field 11 is missing (at the end of the message)",
          "line 3, column 6, offset 100", "?: error: No schema specs file is found!",
          "reading stopped: gzip: &lt;oops&gt;",
          "1 more message with findings not shown: the first 1 are."})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    // Message 3 is counted, not shown: its finding is not on the page, message 2's is.
    EXPECT_EQ(text.find("Field 54 failed"), text.rfind("Field 54 failed"));
    // Every element is one the page writes itself.
    EXPECT_FALSE(std::regex_search(html, std::regex("</?(script|b|i|oops)\\b"))) << html;
}

}  // namespace
