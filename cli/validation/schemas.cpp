/*
 * Maps a message's BeginString, and for FIXT.1.1 its ApplVerID, to the file name of a bundled
 * schema, prefixed with dir. Each lookup is a linear scan for an exact match in one of two small
 * tables. When nothing matches, the result is empty and why names the value, the bundled choices,
 * and the what and option the caller passes for the user to supply instead.
 */
#include "schemas.h"

#include <iterator>

#include "location.h"

namespace {

struct Version {
    std::u16string_view key;
    const char* file;
};

constexpr Version kBeginStrings[] = {
    {u"FIX.4.0", "FIX40.xml"}, {u"FIX.4.1", "FIX41.xml"}, {u"FIX.4.2", "FIX42.xml"},
    {u"FIX.4.3", "FIX43.xml"}, {u"FIX.4.4", "FIX44.xml"},
};
// ApplVerID (1128) of a FIXT.1.1 message: the versions bundled over FIXT.1.1. FIX 4.0 to 4.4
// (2 to 6) are bundled with their own session layer only, whose BeginString a FIXT.1.1
// message cannot have.
constexpr Version kApplVerIds[] = {
    {u"7", "FIX50.xml"},
    {u"8", "FIX50SP1.xml"},
    {u"9", "FIX50SP2.xml"},
};
constexpr const char* kTransportDefault = "FIX50SP2.xml";

// The match is exact and case-sensitive; null means no entry.
const char* lookUp(const Version* begin, const Version* end, std::u16string_view key) {
    for (const Version* v = begin; v != end; ++v)
        if (v->key == key) return v->file;
    return nullptr;
}

}  // namespace

std::string bundledSchema(std::u16string_view beginString, std::u16string_view applVerId,
                          const std::string& dir, std::string& why, const char* what,
                          const char* option) {
    // A FIXT.1.1 message takes its version from ApplVerID, and an empty one falls back to the
    // transport default.
    if (beginString == u"FIXT.1.1") {
        if (applVerId.empty()) return dir + kTransportDefault;
        const char* file = lookUp(std::begin(kApplVerIds), std::end(kApplVerIds), applVerId);
        // dir is joined to the file name as is, so it must already end with a separator.
        if (file != nullptr) return dir + file;
        why = "FIXT.1.1 with ApplVerID \"" + printable(applVerId.data(), applVerId.size()) +
              "\": the bundled ones over FIXT.1.1 are FIX 5.0 (7), 5.0 SP1 (8) and 5.0 SP2 (9); "
              "give a " +
              what + " with " + option;
        return {};
    }
    // Any other BeginString, empty included, is looked up in kBeginStrings. "FIX.4.9" finds
    // nothing and gets the message below.
    const char* file = lookUp(std::begin(kBeginStrings), std::end(kBeginStrings), beginString);
    if (file != nullptr) return dir + file;
    why = "BeginString \"" + printable(beginString.data(), beginString.size()) +
          "\": the bundled ones are for FIX.4.0 to FIX.4.4 and FIXT.1.1 (FIX 5.0, 5.0 SP1, "
          "5.0 SP2); give a " +
          what + " with " + option;
    return {};
}
