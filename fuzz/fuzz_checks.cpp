// The dictionary checks of a Checker kept from input to input, which remembers the shapes
// it found sound, against a Checker made afresh for each: the findings must be the same.
// First byte: bits 0-3 turn off one switch each (lengths and sums, order, values, groups),
// bit 4 allows unknown fields; the rest is messages, one per line, '|' for SOH.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"

namespace {

const kxdict::Dictionary& fix44() {
    static const std::shared_ptr<const kxdict::Dictionary> dictionary = [] {
        std::string error;
        auto d = kxdict::loadDictionary(KXVFIX_FIX44_DICTIONARY, error);
        if (!d) std::abort();
        return d;
    }();
    return *dictionary;
}

bool same(const std::vector<kxdict::DictFinding>& a, const std::vector<kxdict::DictFinding>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].offset != b[i].offset || a[i].tag != b[i].tag ||
            a[i].rejectReason != b[i].rejectReason || a[i].check != b[i].check)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kxdict::Dictionary& dictionary = fix44();
    static kxdict::Checker kept;
    if (size == 0) return 0;
    kxdict::CheckSwitches switches;
    switches.validateLengthAndChecksum = (data[0] & 1) == 0;
    switches.validateFieldsOutOfOrder = (data[0] & 2) == 0;
    switches.validateDataFormats = (data[0] & 4) == 0;
    switches.validateGroupCounts = (data[0] & 8) == 0;
    switches.allowUnknownMsgFields = (data[0] & 16) != 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (char& c : text)
        if (c == '|') c = '\x01';
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view message(text.data() + start, end - start);
        std::vector<kxdict::DictFinding> remembered, fresh;
        kept.check(message, dictionary, nullptr, switches, remembered);
        kxdict::checkMessage(message, dictionary, nullptr, switches, fresh);
        if (!same(remembered, fresh)) std::abort();
        start = end + 1;
    }
    return 0;
}
