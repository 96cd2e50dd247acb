/*
 * Picks the dictionaries and check switches for a message from its header fields. headerOf scans a
 * SOH-delimited message for the few header tags needed. choose then finds the session (the single
 * every_ settings, or the one pickSession matches) and resolves paths, from the settings first and
 * bundled files otherwise, loading each through the shared Dictionaries cache. readNamed loads
 * every path the settings name up front, so a bad one is reported before any message.
 */
#include "dictionarychecks.h"

#include <utility>

#include "schemas.h"

namespace {

constexpr char kSoh = '\x01';
constexpr const char* kTransport = "FIXT11.xml";

// ApplVerID (1128) and the BeginString of the application version it names, as settings
// write versions.
constexpr std::string_view kApplVerIds[][2] = {
    {"2", "FIX.4.0"}, {"3", "FIX.4.1"}, {"4", "FIX.4.2"},    {"5", "FIX.4.3"},
    {"6", "FIX.4.4"}, {"7", "FIX.5.0"}, {"8", "FIX.5.0SP1"}, {"9", "FIX.5.0SP2"},
};

// The ApplVerID a setting names, by number or by BeginString.
std::string_view applVerIdOf(std::string_view version) {
    // Unknown values pass through unchanged, so "FIX.4.4" and "6" both give "6" while "10" stays
    // "10".
    for (const auto& v : kApplVerIds)
        if (version == v[0] || version == v[1]) return v[0];
    return version;
}

std::string_view versionOf(std::string_view applVerId) {
    for (const auto& v : kApplVerIds)
        if (applVerId == v[0]) return v[1];
    return {};
}

std::u16string wide(std::string_view ascii) {
    // Each byte becomes one UTF-16 unit, which is right only for ASCII input.
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

MessageHeader headerOf(std::string_view message, bool compIds) {
    MessageHeader h;
    // Without compIds the CompIDs count as found already, so the scan can stop once BeginString
    // and ApplVerID are settled.
    bool begin = false, version = false, sender = !compIds, target = !compIds;
    size_t pos = 0;
    while (pos < message.size() && !(begin && version && sender && target)) {
        size_t end = message.find(kSoh, pos);
        if (end == std::string_view::npos) end = message.size();
        // The tag as a number, read only as far as the four digits of the longest wanted;
        // a leading zero names another tag.
        int tag = 0;
        size_t eq = pos;
        for (; eq < end && eq - pos < 5 && message[eq] >= '0' && message[eq] <= '9'; ++eq)
            tag = tag * 10 + (message[eq] - '0');
        // A tag of six or more digits stops the digit loop before '=', so it is never read as a
        // wanted tag.
        if (eq < end && message[eq] == '=' && eq > pos && message[pos] != '0') {
            const std::string_view value = message.substr(eq + 1, end - eq - 1);
            const auto take = [&](bool& done, std::string_view& into) {
                // Only the first occurrence of each tag is kept.
                if (done) return;
                into = value;
                done = true;
            };
            if (tag == 8) take(begin, h.beginString);
            if (tag == 1128) take(version, h.applVerId);
            if (tag == 49) take(sender, h.senderCompId);
            if (tag == 56) take(target, h.targetCompId);
            // Only FIXT.1.1 messages name their application version.
            version = version || (begin && h.beginString != "FIXT.1.1");
        }
        // When the last field has no SOH, end is the size and pos moves past it, which ends the
        // loop.
        pos = end + 1;
    }
    return h;
}

DictionaryChecks::DictionaryChecks(Dictionaries& read, kxdict::SessionSettings every)
    : read_(read), every_(std::move(every)) {}

DictionaryChecks::DictionaryChecks(Dictionaries& read,
                                   std::vector<kxdict::SessionSettings> sessions)
    : read_(read), sessions_(std::move(sessions)) {}

bool DictionaryChecks::readNamed(std::string& error) {
    const auto readAll = [&](const kxdict::SessionSettings& s) {
        std::vector<const std::string*> paths = {&s.dataDictionary, &s.transportDataDictionary,
                                                 &s.appDataDictionary};
        for (const auto& named : s.appDataDictionaries) paths.push_back(&named.second);
        for (const std::string* path : paths)
            if (!path->empty() && dictionary(*path, error) == nullptr) return false;
        return true;
    };
    if (every_) return readAll(*every_);
    for (const kxdict::SessionSettings& s : sessions_)
        if (!readAll(s)) return false;
    return true;
}

bool DictionaryChecks::choose(const MessageHeader& header, Judgement& out, std::string& why) {
    const kxdict::SessionSettings* s =
        every_ ? &*every_
               : kxdict::pickSession(sessions_, header.beginString, header.senderCompId,
                                     header.targetCompId);
    if (s == nullptr) {
        why = "no session of the settings has BeginString \"" + std::string(header.beginString) +
              "\" and SenderCompID \"" + std::string(header.senderCompId) + "\", TargetCompID \"" +
              std::string(header.targetCompId) + "\"";
        return false;
    }
    if (!s->useDataDictionary) {
        why = "its session has UseDataDictionary=N";
        return false;
    }
    out.switches = &s->switches;
    const auto bundled = [&](std::u16string_view beginString, std::u16string_view applVerId) {
        std::string path =
            bundledSchema(beginString, applVerId, bundledDir(), why, "dictionary", "--dictionary");
        if (path.empty()) why = "no bundled dictionary for " + why;
        return path;
    };
    if (header.beginString != "FIXT.1.1") {
        std::string path = s->dataDictionary;
        // FIX 4.x: one dictionary serves as transport, taken from DataDictionary or else bundled
        // for the BeginString alone.
        if (path.empty()) path = bundled(wide(header.beginString), u"");
        out.application = nullptr;
        out.transport = path.empty() ? nullptr : dictionary(path, why);
        return out.transport != nullptr;
    }
    const std::string_view applVerId =
        applVerIdOf(header.applVerId.empty() ? s->defaultApplVerId : header.applVerId);
    const auto named = s->appDataDictionaries.find(versionOf(applVerId));
    std::string application =
        named != s->appDataDictionaries.end() ? named->second : s->appDataDictionary;
    if (application.empty()) application = bundled(u"FIXT.1.1", wide(applVerId));
    if (application.empty()) return false;
    const std::string& transport = s->transportDataDictionary;
    // The transport dictionary is loaded first and the application one only if that succeeds, so
    // why describes the first that failed.
    out.transport = dictionary(transport.empty() ? bundledDir() + kTransport : transport, why);
    out.application = out.transport != nullptr ? dictionary(application, why) : nullptr;
    return out.application != nullptr;
}
