// The dictionary checks of a run: which dictionaries and switches judge each message. The
// dictionaries are read once, when a message first needs them, and shared by the workers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"
#include "dictionaries.h"
#include "sessionsettings.h"

// The header fields that choose a message's dictionaries.
struct MessageHeader {
    std::string_view beginString, applVerId, senderCompId, targetCompId;
};
// The first BeginString, ApplVerID, SenderCompID and TargetCompID of a message whose
// fields end at SOH; without compIds, the CompIDs are left empty (and not looked for).
MessageHeader headerOf(std::string_view message, bool compIds = true);

class DictionaryChecks {
  public:
    struct Judgement {
        const kxdict::Dictionary* transport = nullptr;
        const kxdict::Dictionary* application = nullptr;  // null for FIX 4.x
        const kxdict::CheckSwitches* switches = nullptr;
    };

    // read: where the dictionaries come from, the bundled ones too; outlives this. Either
    // every message is judged as `every` says (its BeginString, CompIDs and line unused; its
    // dictionaries, when given, used for every version), or each as the session of
    // `sessions` it belongs to.
    DictionaryChecks(Dictionaries& read, kxdict::SessionSettings every);
    DictionaryChecks(Dictionaries& read, std::vector<kxdict::SessionSettings> sessions);

    // Reads every dictionary named; false, with "PATH:LINE:COLUMN: reason" in error, for the
    // first that cannot be used.
    bool readNamed(std::string& error);
    // The dictionaries and switches for a message; false, with why set, when its session is
    // not found or does not use a dictionary, or none is bundled for its version.
    bool choose(const MessageHeader& header, Judgement& out, std::string& why);
    // Whether choose reads the CompIDs: messages are judged as the session they belong to.
    bool bySession() const { return !every_; }
    // The dictionary at path, read once; null, with error set, when it cannot be used.
    const kxdict::Dictionary* dictionary(const std::string& path, std::string& error) {
        return read_.get(path, error);
    }
    const std::string& bundledDir() const { return read_.bundledDir(); }

  private:
    Dictionaries& read_;
    std::optional<kxdict::SessionSettings> every_;
    std::vector<kxdict::SessionSettings> sessions_;
};
