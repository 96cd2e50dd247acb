// Engine session settings files: defaults, dictionary paths, faults, and the session a
// message belongs to.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sessionsettings.h"
#include "testutil.h"

namespace {

using kxdict::SessionSettings;
using kxdict::SettingsReport;

// Keeps what follows the last slash or backslash. With neither, find_last_of gives npos and npos +
// 1 wraps to 0, so the whole string comes back: "/tmp/a.cfg" gives "a.cfg", and "a.cfg" stays
// "a.cfg".
std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

// The messages with the settings file's path written F and its directory DIR/.
std::vector<std::string> placed(std::vector<std::string> texts, const std::string& path) {
    // The directory keeps its trailing separator, so "/tmp/a.cfg" gives "/tmp/". Replacing it with
    // "DIR/" below turns "/tmp/missing.xml" into "DIR/missing.xml" whichever separator the
    // platform uses.
    const std::string dir = path.substr(0, path.size() - baseName(path).size());
    for (std::string& t : texts) {
        // Each message is taken to begin with the file's path, so its first path.size() characters
        // become F: "/tmp/a.cfg:3: ..." becomes "F:3: ...".
        t.replace(0, path.size(), "F");
        // Only the first occurrence of the directory after the F is rewritten, which covers the
        // one dictionary path a message names.
        if (const std::size_t at = t.find(dir); at != std::string::npos)
            t.replace(at, dir.size(), "DIR/");
    }
    return texts;
}

// A session's settings in one line: its line, BeginString, SenderCompID>TargetCompID,
// DefaultApplVerID, UseDataDictionary and three switches (Y or N), the dictionaries.
std::string shown(const SessionSettings& t) {
    // "NY"[b] picks N for false and Y for true, so the four letters read UseDataDictionary and
    // then the three switches. An empty field leaves two spaces in a row, as in "CLIENT>BROKER
    // YNNY".
    std::string out = std::to_string(t.line) + " " + t.beginString + " " + t.senderCompId + ">" +
                      t.targetCompId + " " + t.defaultApplVerId + " " + "NY"[t.useDataDictionary] +
                      "NY"[t.switches.validateFieldsOutOfOrder] +
                      "NY"[t.switches.validateUserDefinedFields] +
                      "NY"[t.switches.validateRequiredFields] + " " + t.dataDictionary + " " +
                      t.transportDataDictionary + " |";
    // The per-version dictionaries follow the bar as version=path, in the order the container
    // yields them.
    for (const auto& [version, path] : t.appDataDictionaries) out += " " + version + "=" + path;
    return out;
}

// The same file, read once with LF and once with CRLF line ends, must give the same two sessions.
// It also covers lower- and mixed-case section names, spaces around a key and its value, and bare
// dictionary names expected back as the full paths of the files beside the settings file.
TEST(SessionSettings, DefaultsInheritedAndOverridden) {
    // The dictionaries must exist, since a DataDictionary that cannot be opened is an error (see
    // Faults).
    const testutil::TempFile fix44("<fix/>", ".xml"), fixt("<fix/>", ".xml"), app("<fix/>", ".xml");
    for (const std::string eol : {"\n", "\r\n"}) {
        const std::string text =
            "# comment" + eol + "; comment" + eol + eol + "[default]" + eol +
            "ConnectionType=initiator" + eol + "FileStorePath=store" + eol +
            "SocketConnectPort=5001" + eol + "HeartBtInt=30" + eol +
            " ValidateFieldsOutOfOrder = N " + eol + "DataDictionary=" + baseName(fix44.path()) +
            eol + "AppDataDictionary.FIX.5.0SP2=" + baseName(app.path()) + eol + eol + "[SESSION]" +
            eol + "BeginString=FIX.4.4" + eol + "SenderCompID=CLIENT" + eol +
            "TargetCompID=BROKER" + eol + "ValidateUserDefinedFields=N" + eol + "[Session]" + eol +
            "BeginString=FIXT.1.1" + eol + "DefaultApplVerID=FIX.5.0SP2" + eol +
            "UseDataDictionary=N" + eol + "ValidateFieldsOutOfOrder=Y" + eol +
            "TransportDataDictionary=" + fixt.path() + eol +
            "AppDataDictionary.FIX.5.0SP1=" + baseName(app.path()) + eol;
        const testutil::TempFile file(text, ".cfg");
        SettingsReport report;
        const std::vector<SessionSettings> s = kxdict::readSessionSettings(file.path(), report);
        SCOPED_TRACE(eol.size() == 2 ? "CRLF" : "LF");
        EXPECT_EQ(report.errors, std::vector<std::string>());
        EXPECT_EQ(report.warnings, std::vector<std::string>());
        // Only the two session sections become sessions; [DEFAULT] supplies values to both.
        ASSERT_EQ(s.size(), 2u);
        // The first [SESSION] header is the file's 13th line once comments and blank lines are
        // counted. YNNY is UseDataDictionary's default Y, ValidateFieldsOutOfOrder=N from
        // [DEFAULT], this section's own N, and ValidateRequiredFields's default Y. The 5.0SP2
        // dictionary is inherited.
        EXPECT_EQ(shown(s[0]), "13 FIX.4.4 CLIENT>BROKER  YNNY " + fix44.path() + "  |" +
                                   " FIX.5.0SP2=" + app.path());
        // No CompIDs prints " > ". NYYY shows this section's own UseDataDictionary=N and
        // ValidateFieldsOutOfOrder=Y, and that the previous session's ValidateUserDefinedFields=N
        // does not carry over. Its own 5.0SP1 dictionary joins the inherited 5.0SP2 one.
        EXPECT_EQ(shown(s[1]), "18 FIXT.1.1 > FIX.5.0SP2 NYYY " + fix44.path() + " " + fixt.path() +
                                   " | FIX.5.0SP1=" + app.path() + " FIX.5.0SP2=" + app.path());
    }
}

TEST(SessionSettings, Faults) {
    struct Case {
        std::string text;
        std::vector<std::string> errors, warnings;
    };
    const std::string head = "[DEFAULT]\nBeginString=FIX.4.4\n";
    // These cases require the following. A line that is neither a section, a pair nor a comment is
    // an error, and so is an unclosed header. A key before any section is an error, and the
    // missing BeginString is then reported without a line. Switches accept only Y or N. A
    // dictionary that cannot be opened reports the system's reason. A session needs BeginString
    // and either both CompIDs or neither. Unknown keys and sections only warn, and keys inside an
    // ignored section are not reported one by one. A repeated key warns and keeps the later value.
    const Case cases[] = {
        {head + "garbage\n[SESSION\n",
         {"F:3: neither [SECTION], key=value nor a comment",
          "F:4: neither [SECTION], key=value nor a comment"},
         {}},
        {"BeginString=FIX.4.4\n",
         {"F:1: BeginString before any [DEFAULT] or [SESSION]", "F: session without BeginString"},
         {}},
        // Without [SESSION], [DEFAULT] is the one session.
        {"\n[DEFAULT]\nValidateGroupCounts=N\n", {"F:2: session without BeginString"}, {}},
        {head + "ValidateRequiredFields=yes\nUseDataDictionary=1\n",
         {"F:3: ValidateRequiredFields must be Y or N, not 'yes'",
          "F:4: UseDataDictionary must be Y or N, not '1'"},
         {}},
        {head + "DataDictionary=missing.xml\nAppDataDictionary.FIX.5.0=\n",
         {"F:3: DataDictionary: DIR/missing.xml cannot be opened: No such file or directory",
          "F:4: AppDataDictionary.FIX.5.0 names no file"},
         {}},
        {"[SESSION]\nSenderCompID=A\nTargetCompID=B\n[SESSION]\nBeginString=FIX.4.4\nTargetCompID="
         "B\n",
         {"F:1: session without BeginString",
          "F:4: session with only one of SenderCompID and TargetCompID"},
         {}},
        {head + "Colour=blue\nSocketConnectHost=h\nStartTime=00:00:00\nResetOnLogon=Y\n"
                "[Logging]\nAnything=1\n",
         {},
         {"F:3: Colour ignored", "F:7: [Logging] ignored"}},
        {head + "BeginString=FIX.4.2\n",
         {},
         {"F:3: BeginString given again in this section; "
          "this value is used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const testutil::TempFile file(c.text, ".cfg");
        SettingsReport report;
        const std::vector<SessionSettings> s = kxdict::readSessionSettings(file.path(), report);
        EXPECT_EQ(placed(report.errors, file.path()), c.errors);
        EXPECT_EQ(placed(report.warnings, file.path()), c.warnings);
        // Any error empties the result, while warnings alone still yield the sessions.
        EXPECT_EQ(s.empty(), !c.errors.empty());
    }
    // Files that are not read at all.
    const testutil::TempFile large(std::string((1 << 20) + 1, '#'), ".cfg");
    // Each of these is refused before parsing, with the system's reason after F.
    const std::pair<std::string, std::string> unread[] = {
        {testutil::temporaryDirectory() + "kxvfix-none/x.cfg", "F: No such file or directory"},
#if defined(_WIN32)
        {testutil::temporaryDirectory(), "F: Permission denied"},  // as its C runtime says
#else
        {testutil::temporaryDirectory(), "F: Is a directory"},
#endif
        {large.path(), "F: larger than 1 MiB, not a settings file"}
    };
    // Each gives no sessions and exactly one error.
    for (const auto& [path, error] : unread) {
        SettingsReport report;
        EXPECT_TRUE(kxdict::readSessionSettings(path, report).empty());
        EXPECT_EQ(placed(report.errors, path), std::vector<std::string>{error});
    }
}

// The cases require an exact BeginString match, with the CompIDs matched in either order.
TEST(SessionSettings, PickSessionEitherDirection) {
    std::vector<SessionSettings> sessions(5);
    const char* rows[][3] = {{"FIX.4.4", "", ""},
                             {"FIX.4.4", "CLIENT", "BROKER"},
                             {"FIXT.1.1", "CLIENT", "VENUE"},
                             {"FIX.4.4", "CLIENT", "BROKER"},
                             {"FIX.4.2", "CLIENT", "BROKER"}};
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        sessions[i].beginString = rows[i][0];
        sessions[i].senderCompId = rows[i][1];
        sessions[i].targetCompId = rows[i][2];
    }
    // Rows 1 and 3 are identical, and the expected 1 shows that the earlier wins. CLIENT>OTHER
    // falls back to row 0 with its blank CompIDs. FIXT.1.1 has no blank row, so a pair it doesn't
    // hold finds nothing. FIX.4.0 has no row at all.
    const struct {
        const char *beginString, *sender, *target;
        int picked;  // index in sessions, -1 for none
    } cases[] = {
        {"FIX.4.4", "CLIENT", "BROKER", 1},   {"FIX.4.4", "BROKER", "CLIENT", 1},
        {"FIX.4.4", "CLIENT", "OTHER", 0},    {"FIXT.1.1", "VENUE", "CLIENT", 2},
        {"FIXT.1.1", "CLIENT", "BROKER", -1}, {"FIX.4.2", "BROKER", "CLIENT", 4},
        {"FIX.4.2", "CLIENT", "CLIENT", -1},  {"FIX.4.0", "CLIENT", "BROKER", -1},
    };
    for (const auto& c : cases) {
        const SessionSettings* s = kxdict::pickSession(sessions, c.beginString, c.sender, c.target);
        // Subtracting data() turns the returned pointer into its index, so the pointer must point
        // into this vector.
        EXPECT_EQ(s == nullptr ? -1 : s - sessions.data(), c.picked)
            << c.beginString << " " << c.sender << ">" << c.target;
    }
}

}  // namespace
