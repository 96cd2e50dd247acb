/*
 * Reads an engine's session settings file into one SessionSettings per session, and picks the
 * session a message belongs to. readSessionSettings loads the file (at most 1 MiB) and feeds it
 * line by line to SettingsReader. The reader sorts lines into sections and checks each key=value
 * as it arrives through assign on a scratch SessionSettings, so every fault carries its line. Only
 * checked values are stored. sessions() then replays the values of every [DEFAULT] section, then
 * the session's own, through assign, so a later value wins. Any error in the report empties the
 * result.
 */
#include "sessionsettings.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "input.h"

namespace kxdict {

namespace {

// Engine keys for connections, schedules, storage, logging and the like, which have nothing
// to do with validation: passed over so that an ordinary file draws no warning.
constexpr std::string_view kEngineKeys[] = {
    "ConnectionType",
    "HeartBtInt",
    "TimeZone",
    "UseLocalTime",
    "SessionQualifier",
    "SenderSubID",
    "SenderLocationID",
    "TargetSubID",
    "TargetLocationID",
    "Weekdays",
    "NonStopSession",
    "CheckLatency",
    "MaxLatency",
    "ThreadModel",
    "TimeStampPrecision",
    "MillisecondsInTimeStamp",
    "SendRedundantResendRequests",
    "MaxMessagesInResendRequest",
    "ContinueInitializationOnError",
};
// Matched as case-sensitive prefixes, e.g. "SocketConnectPort" through "Socket" and "StartTime"
// through "Start".
constexpr std::string_view kEnginePrefixes[] = {
    "Socket",  "SSL",     "File",  "Screen", "Log",  "Reset", "Reconnect", "Start", "End",
    "Refresh", "Persist", "Proxy", "Http",   "Jdbc", "Mysql", "Postgre",   "Odbc"};

// Exact names are tried first, then any prefix; a key that is neither is warned of by setting().
bool isEngineKey(std::string_view key) {
    if (std::find(std::begin(kEngineKeys), std::end(kEngineKeys), key) != std::end(kEngineKeys))
        return true;
    return std::any_of(std::begin(kEnginePrefixes), std::end(kEnginePrefixes),
                       [key](std::string_view p) { return key.substr(0, p.size()) == p; });
}

// The dotted form carries the application BeginString after the dot, e.g.
// "AppDataDictionary.FIX.5.0SP2".
constexpr std::string_view kAppDictionaryFor = "AppDataDictionary.";

// The prefixed form counts only with something after the dot; a bare "AppDataDictionary." is no
// dictionary key.
bool isDictionaryKey(std::string_view key) {
    return key == "DataDictionary" || key == "TransportDataDictionary" ||
           key == "AppDataDictionary" ||
           (key.size() > kAppDictionaryFor.size() &&
            key.substr(0, kAppDictionaryFor.size()) == kAppDictionaryFor);
}

// Used: the key set a setting. BadValue: the key is known but its value is not allowed. NotOurs:
// neither assign nor setSwitch knows the key.
enum class Assigned { Used, BadValue, NotOurs };

// The one place that knows which key sets which setting; a dictionary path is taken as
// given (resolved before).
Assigned assign(SessionSettings& s, const std::string& key, const std::string& value) {
    // The first three dictionary keys are matched by name before isDictionaryKey. Only the dotted
    // AppDataDictionary.<version> form reaches the map, keyed by the text after the dot.
    if (key == "BeginString") {
        s.beginString = value;
    } else if (key == "SenderCompID") {
        s.senderCompId = value;
    } else if (key == "TargetCompID") {
        s.targetCompId = value;
    } else if (key == "DefaultApplVerID") {
        s.defaultApplVerId = value;
    } else if (key == "UseDataDictionary") {
        // Only the exact capitals Y and N are taken; "y" or "yes" is a BadValue, which setting()
        // reports as an error.
        if (value != "Y" && value != "N") return Assigned::BadValue;
        s.useDataDictionary = value == "Y";
    } else if (key == "DataDictionary") {
        s.dataDictionary = value;
    } else if (key == "TransportDataDictionary") {
        s.transportDataDictionary = value;
    } else if (key == "AppDataDictionary") {
        s.appDataDictionary = value;
    } else if (isDictionaryKey(key)) {
        s.appDataDictionaries[key.substr(kAppDictionaryFor.size())] = value;
    } else {
        // Every key not named above is left to setSwitch. Its UnknownName becomes NotOurs, so the
        // caller decides between silence (engine keys) and a warning.
        switch (setSwitch(s.switches, key, value)) {
            case SwitchSetting::Set:
                break;
            case SwitchSetting::BadValue:
                return Assigned::BadValue;
            case SwitchSetting::UnknownName:
                return Assigned::NotOurs;
        }
    }
    return Assigned::Used;
}

// On Windows a drive letter ("C:...") or a leading backslash also counts as absolute; a leading
// '/' counts everywhere.
bool isAbsolute(const std::string& path) {
#if defined(_WIN32)
    if (path.size() >= 2 && path[1] == ':') return true;
    if (!path.empty() && path[0] == '\\') return true;
#endif
    return !path.empty() && path[0] == '/';
}

// The directory part of path with its trailing separator; empty for a bare name.
std::string directoryOf(const std::string& path) {
#if defined(_WIN32)
    // On Windows both separators and the drive colon split, so "C:x.xml" gives "C:".
    const std::size_t cut = path.find_last_of("/\\:");
#else
    const std::size_t cut = path.find_last_of('/');
#endif
    // E.g. "cfg/app.cfg" gives "cfg/", and "app.cfg" gives "", so relative dictionary paths stay
    // relative to the working directory.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string_view trimmed(std::string_view s) {
    // Only spaces and tabs are trimmed; the '\r' of a CRLF line is removed by the caller before
    // this.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A case-blind ASCII comparison, so "[default]" and "[Session]" open the known sections.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

enum class SectionKind { Default, Session, Other };

// The number of the [ line; settings are reported and replayed under the section that was open
// when they were read.
struct Section {
    SectionKind kind;
    std::int32_t line;
    std::vector<std::pair<std::string, std::string>> values;  // checked, in the file's order
};

class SettingsReader {
  public:
    SettingsReader(const std::string& path, SettingsReport& report)
        : path_(path), directory_(directoryOf(path)), report_(report) {}

    // A line beginning with '[' but not ending with ']' falls through to the key=value parse, so
    // "[SESSION" without '=' is an error.
    void readLine(std::string_view text, std::int32_t line) {
        text = trimmed(text);
        if (text.empty() || text.front() == '#' || text.front() == ';') return;
        if (text.front() == '[' && text.back() == ']') return openSection(text, line);
        const std::size_t eq = text.find('=');
        // "=value" with an empty key is rejected. An empty value is kept, and only dictionary keys
        // refuse it.
        if (eq == std::string_view::npos || trimmed(text.substr(0, eq)).empty())
            return error(line, "neither [SECTION], key=value nor a comment");
        setting(std::string(trimmed(text.substr(0, eq))), std::string(trimmed(text.substr(eq + 1))),
                line);
    }

    // Every session with the defaults it does not override.
    std::vector<SessionSettings> sessions() {
        // Every [DEFAULT] section applies to every session, in file order, however the sections
        // are interleaved.
        std::vector<const Section*> defaults, own;
        for (const Section& s : sections_) {
            if (s.kind == SectionKind::Default) defaults.push_back(&s);
            if (s.kind == SectionKind::Session) own.push_back(&s);
        }
        // A file without [SESSION]: its one session is [DEFAULT] itself.
        const Section alone{SectionKind::Session, defaults.empty() ? 0 : defaults[0]->line, {}};
        if (own.empty()) own.push_back(&alone);
        std::vector<SessionSettings> out;
        for (const Section* section : own) {
            SessionSettings s;
            s.line = section->line;
            for (const Section* d : defaults)
                for (const auto& [key, value] : d->values) assign(s, key, value);
            for (const auto& [key, value] : section->values) assign(s, key, value);
            // These checks run on the merged values, so a BeginString or a CompID pair set only in
            // [DEFAULT] satisfies them.
            if (s.beginString.empty()) error(s.line, "session without BeginString");
            if (s.senderCompId.empty() != s.targetCompId.empty())
                error(s.line, "session with only one of SenderCompID and TargetCompID");
            out.push_back(std::move(s));
        }
        return out;
    }

  private:
    // The caller has already checked the brackets, so dropping the first and last character leaves
    // the name, trimmed again for "[ SESSION ]".
    void openSection(std::string_view text, std::int32_t line) {
        const std::string_view name = trimmed(text.substr(1, text.size() - 2));
        SectionKind kind = SectionKind::Other;
        if (sameName(name, "DEFAULT")) kind = SectionKind::Default;
        if (sameName(name, "SESSION")) kind = SectionKind::Session;
        // The section is still recorded, so that its keys are passed over by setting() instead of
        // landing in the section before.
        if (kind == SectionKind::Other) warn(line, "[" + std::string(name) + "] ignored");
        sections_.push_back({kind, line, {}});
    }

    void setting(const std::string& key, std::string value, std::int32_t line) {
        // Settings before any section line are errors, not defaults.
        if (sections_.empty()) return error(line, key + " before any [DEFAULT] or [SESSION]");
        Section& section = sections_.back();
        // Keys of an ignored section are dropped without a warning of their own; the section's
        // warning covers them.
        if (section.kind == SectionKind::Other) return;
        if (isDictionaryKey(key)) {
            if (value.empty()) return error(line, key + " names no file");
            // Resolved against the settings file's directory, e.g. "FIX44.xml" in "cfg/app.cfg"
            // becomes "cfg/FIX44.xml". The stored value is the resolved path, and it must open
            // now, not when a session later uses it.
            if (!isAbsolute(value)) value = directory_ + value;
            const std::string why = cannotOpen(value);
            if (!why.empty()) return error(line, key + ": " + value + " cannot be opened: " + why);
        }
        // A throwaway target: here assign only reports whether the key and value are usable, and
        // sessions() assigns the stored pair for real.
        SessionSettings scratch;
        switch (assign(scratch, key, value)) {
            case Assigned::Used:
                break;
            case Assigned::BadValue:
                return error(line, key + " must be Y or N, not '" + value + "'");
            case Assigned::NotOurs:
                if (!isEngineKey(key)) warn(line, key + " ignored");
                return;
        }
        auto& values = section.values;
        const auto same = std::find_if(values.begin(), values.end(),
                                       [&key](const auto& kv) { return kv.first == key; });
        // Only the last of a repeated key is kept, and it moves to the end of the section's order.
        if (same != values.end()) {
            warn(line, key + " given again in this section; this value is used");
            values.erase(same);
        }
        values.emplace_back(key, std::move(value));
    }

    void error(std::int32_t line, const std::string& reason) {
        report_.errors.push_back(placed(line, reason));
    }
    void warn(std::int32_t line, const std::string& reason) {
        report_.warnings.push_back(placed(line, reason));
    }
    std::string placed(std::int32_t line, const std::string& reason) const {
        // A line of 0 (the lone [DEFAULT] session with no section) gives "PATH: reason" without a
        // line number.
        return path_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason;
    }

    const std::string& path_;
    const std::string directory_;
    SettingsReport& report_;
    std::vector<Section> sections_;
};

// A settings file is small; a bound keeps a device or a log given by mistake from filling
// memory.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Reads blocks at the offset of what is already held, until a read returns 0. The size is checked
// after each block, so a file of exactly 1,048,576 bytes passes and one more byte fails.
bool readSmallFile(const std::string& path, std::string& text, std::string& why) {
    const std::unique_ptr<Input> in = Input::open(path, why);
    if (!in) return false;
    char block[65536];
    for (;;) {
        const int32_t n = in->readAt(static_cast<int64_t>(text.size()), block, sizeof block);
        if (n < 0) {
            why = in->error();
            return false;
        }
        if (n == 0) return true;
        text.append(block, static_cast<std::size_t>(n));
        if (text.size() > kMaxFileSize) {
            why = "larger than 1 MiB, not a settings file";
            return false;
        }
    }
}

}  // namespace

// A file that cannot be read gives one error without a line number and no sessions.
std::vector<SessionSettings> readSessionSettings(const std::string& path, SettingsReport& report) {
    std::string text, why;
    if (!readSmallFile(path, text, why)) {
        report.errors.push_back(path + ": " + why);
        return {};
    }
    SettingsReader reader(path, report);
    std::int32_t line = 1;
    // Lines end at '\n'. A final line without one is still read, and a trailing '\n' adds no empty
    // line.
    for (std::size_t at = 0; at < text.size(); ++line) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view content = std::string_view(text).substr(at, end - at);
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        reader.readLine(content, line);
        at = end + 1;
    }
    std::vector<SessionSettings> sessions = reader.sessions();
    // Also true when report held errors before this call, since the report is shared.
    if (!report.errors.empty()) sessions.clear();
    return sessions;
}

// Only sessions whose BeginString equals the message's, byte for byte, are considered.
const SessionSettings* pickSession(const std::vector<SessionSettings>& sessions,
                                   std::string_view beginString, std::string_view senderCompId,
                                   std::string_view targetCompId) {
    const SessionSettings* anyCompIds = nullptr;
    for (const SessionSettings& s : sessions) {
        if (s.beginString != beginString) continue;
        // Only senderCompId is tested; readSessionSettings returns no sessions when a session has
        // just one of the two CompIDs.
        if (s.senderCompId.empty()) {
            if (anyCompIds == nullptr) anyCompIds = &s;
        } else if ((s.senderCompId == senderCompId && s.targetCompId == targetCompId) ||
                   (s.senderCompId == targetCompId && s.targetCompId == senderCompId)) {
            return &s;
        }
    }
    return anyCompIds;
}

}  // namespace kxdict
