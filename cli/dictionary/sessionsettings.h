// The sessions of an engine's session settings file: which dictionaries each session
// validates with and which checks it makes, so that a log is checked as its engine would.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"

namespace kxdict {

// One [SESSION] with the [DEFAULT] values it does not override. Dictionary paths are as
// the file gives them, resolved against the settings file's directory when relative.
struct SessionSettings {
    std::int32_t line = 0;  // of its [SESSION] (or lone [DEFAULT]) line; 0 when none
    std::string beginString;
    std::string senderCompId, targetCompId;  // both empty or both given
    std::string defaultApplVerId;
    bool useDataDictionary = true;
    std::string dataDictionary;
    std::string transportDataDictionary;
    std::string appDataDictionary;
    // AppDataDictionary.<application BeginString>, by that BeginString ("FIX.5.0SP2").
    std::map<std::string, std::string, std::less<>> appDataDictionaries;
    CheckSwitches switches;
};

struct SettingsReport {
    std::vector<std::string> errors;    // "PATH:LINE: reason" ("PATH: reason" for the file)
    std::vector<std::string> warnings;  // "PATH:LINE: KEY ignored" and the like
};

// Reads the settings file at path: [DEFAULT] and [SESSION] sections (names in any case),
// key=value lines, '#' and ';' comment lines. A file without [SESSION] gives one session
// from [DEFAULT] alone. Every fault is reported, not only the first. Keys of the engine
// that do not bear on validation pass silently; other keys kxvalidate does not use are
// warned of. Returns the sessions in the file's order; empty when report.errors is not.
std::vector<SessionSettings> readSessionSettings(const std::string& path, SettingsReport& report);

// The session a message belongs to: the first of its BeginString whose CompIDs match the
// message's either way round (a log holds both directions), else the first of its
// BeginString without CompIDs; null when none.
const SessionSettings* pickSession(const std::vector<SessionSettings>& sessions,
                                   std::string_view beginString, std::string_view senderCompId,
                                   std::string_view targetCompId);

}  // namespace kxdict
