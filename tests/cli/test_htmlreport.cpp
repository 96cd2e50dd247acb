// The HTML report: messages split into fields, field names from the dictionary, data
// escaped, each finding a row of the table and beside the field it concerns, and what a
// file's section holds bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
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

// The page a report writes of what `tell` tells it.
std::string pageOf(FindingNames* names, const std::function<void(HtmlReport&)>& tell) {
    const testutil::TempFile page("");
    {
        ReportFile file(page.path());
        HtmlReport report(file.output(), names);
        tell(report);
        EXPECT_EQ(file.finish(), "");
    }
    std::ifstream in(page.path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every text that stands between open and the next close in the page.
std::vector<std::string> all(const std::string& text, const std::string& open,
                             const std::string& close = "") {
    std::vector<std::string> found;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        found.push_back(text.substr(at, text.find(close, at) - at));
    }
    return found;
}

// The page's text, each cell ended by "|", a faulty row begun by "!".
std::string cells(const std::string& html) {
    std::string text;
    for (size_t at = 0, end; at < html.size(); at = end + 1) {
        end = html[at] == '<' ? std::min(html.find('>', at), html.size()) : at;
        const std::string tag = html.substr(at, end + 1 - at);
        text += tag == "<tr class=\"faulty\">" ? "!" : tag == "</td>" ? "|" : end > at ? "" : tag;
    }
    return text;
}

// Every link of the page reaches an element of it.
void expectLinksReachAnchors(const std::string& html) {
    const std::vector<std::string> ids = all(html, "id=\"", "\"");
    const std::set<std::string> anchors(ids.begin(), ids.end());
    EXPECT_EQ(anchors.size(), ids.size()) << "an id given twice";
    for (const std::string& link : all(html, "href=\"#", "\""))
        EXPECT_EQ(anchors.count(link), 1u) << link;
}

void endFile(HtmlReport& report, const FileEnd& done) {
    report.fileDone(done);
    Summary summary;
    summary.add(done);
    EXPECT_EQ(report.finish(summary), "");
}

TEST(HtmlReport, ListsEachFindingAndMarksItsFieldAmongItsNeighbours) {
    Dictionaries dictionaries(std::string(KXVFIX_SOURCE_DIR) + "/dictionaries/");
    FindingNames names(dictionaries, "", "");
    // Message 2 shown, its Side (54) faulty, and its end; message 3 not shown.
    Location side{160, 3, 26, 2, "D", "54=<b>", false, "FIX.4.4", ""};
    Location end{100, 3, 6, 2, "D", "", true, "FIX.4.4", ""};
    Location third{300, 4, 6, 3, "D", "54=Z", false, "FIX.4.4", ""};
    const std::string source = "<i>s.log";
    const std::vector<std::pair<Finding, std::optional<Location>>> findings = {
        {Finding::fromValidator(2, source, "Field 54 failed to match specified value", 0), side},
        {Finding::fromValidator(2, source, "Field 11 is missing", 0), end},
        {Finding::fromValidator(2, source, "Field 54 failed to match specified value", 0), third},
        {Finding::fromHost(KXFinding::ReadingStopped, source, "gzip: <oops>", third), third},
        {Finding::fromValidator(3, "?", "No schema specs file is found!", 19), std::nullopt}};
    ShownMessage m;
    m.start = {100, 3, 6, 2, "D", "8=FIX.4.4", false, "FIX.4.4", ""};
    m.fields = {{100, "8", "FIX.4.4"},
                {110, "35", "D"},
                {120, "49", "A"},
                {130, "56", "B"},
                {140, "55", "<script>x</script>"},
                {150, "40", "2"},
                {160, "54", "<b>"},
                {170, "<i>", "1"}};
    m.prefix = " 10:00:00.000 : ";
    const std::string html = pageOf(&names, [&](HtmlReport& report) {
        report.shown(source, m);  // before its findings, as the framings tell it
        for (auto [f, at] : findings) {
            f.where = at;
            names.name(f);
            report.finding(source, f);
        }
        endFile(report, {source, 19, 5, 0, {"messages", "|", 3, 2, 1}});
    });

    const std::string text = cells(html);
    for (const char* shown :
         {// The table: file, place, message, MsgType, field, value, code, finding.
          "&lt;i&gt;s.log|3:26|2|D NewOrderSingle|54 Side|&lt;b&gt;|KX201|field error: Field "
          "54 failed",
          "&lt;i&gt;s.log|3:6|2|D NewOrderSingle|11 ClOrdID|(end of the message)|KX202|",
          "|4:6|3|D NewOrderSingle|54 Side|Z|KX201|",
          "|4:6|3|D NewOrderSingle|54 Side|Z|KX301|error: reading stopped: gzip: &lt;oops&gt;",
          "|(file)|||||KX001|error: ?: No schema specs file is found!",
          // Message 2: the faulty field and two each side, the rest counted.
          "Message 2, MsgType D NewOrderSingle line 3, column 6, offset 100 10:00:00.000 : 2 "
          "findings",
          "\n4 fields not shown|\n55|Symbol|&lt;script&gt;x&lt;/script&gt;|||\n40|OrdType|2|"
          "LIMIT||\n!54|Side|&lt;b&gt;||3:26 field error: Field 54 failed to match specified "
          "value|\n&lt;i&gt;||1|||\n",
          "Field 11 is missing (at the end of the message)",
          // Message 3, without its fields.
          "Message 3, MsgType D NewOrderSingle first finding at line 4, column 6, offset 300",
          "Its fields were not kept to be shown."})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(all(html, "href=\"#", "\"").size(), 5u + 1u);  // the rows and the file
    expectLinksReachAnchors(html);
    // Every element is one the page writes itself.
    for (const std::string name : {"script", "b", "i", "oops"})
        EXPECT_TRUE(html.find("<" + name + ">") == html.npos &&
                    html.find("</" + name + ">") == html.npos)
            << name;
}

TEST(HtmlReport, ListsTheFirstFindingsOfAFileAndCountsTheRestByCode) {
    // Past the bound, in one message or one each; the sections spill to a temporary file.
    for (const int64_t perMessage : {int64_t{1}, int64_t{20000}}) {
        SCOPED_TRACE(perMessage);
        const int64_t total = kFindingsListed + 3;
        const std::string html = pageOf(nullptr, [&](HtmlReport& report) {
            for (int64_t i = 0; i < total; ++i) {
                const bool last = i == total - 1;
                Finding f = Finding::fromValidator(
                    last ? 3 : 2, "f.fix",
                    last ? "The Checksum is incorrect" : "Field 54 failed to match specified value",
                    0);
                f.where =
                    Location{100 * i, 1, 1 + i, 1 + i / perMessage, "D", "54=Z", false, "", ""};
                report.finding("f.fix", f);
            }
            const int64_t messages = (total + perMessage - 1) / perMessage;
            endFile(report, {"f.fix", 0, total, 0, {"stream", "SOH", messages, messages, 0}});
        });
        EXPECT_EQ(all(html, "<tr><td class=\"file\">").size(), kFindingsListed);
        EXPECT_NE(html.find("3 more findings not listed, by code: KX106 1, KX201 2"),
                  std::string::npos);
        const size_t articles = all(html, "<article ").size();
        EXPECT_EQ(articles, perMessage == 1 ? kFindingsListed : 1u);
        if (perMessage > 1)
            EXPECT_NE(html.find(std::to_string(kFindingsListed) + " findings</span>"),
                      std::string::npos);
        else
            EXPECT_NE(html.find("3 more messages with findings not shown"), std::string::npos);
        EXPECT_LE(all(html, "<tr class=\"faulty\">").size(), kFindingsPerMessage);
        expectLinksReachAnchors(html);
    }
}

}  // namespace
