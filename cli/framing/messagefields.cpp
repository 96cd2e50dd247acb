/*
 * Splits a message's units into fields for the report and picks identifying fields out of them.
 * splitFields() walks field by field, skipping the indentation of wrapped lines. It records each
 * tag and value, cut to a readable length, with the tag's byte offset in the file. idsOf() then
 * reads the wanted tags from that list.
 */
#include "messagefields.h"

namespace {

constexpr size_t kTagShown = 32;
constexpr size_t kValueShown = 256;

// Cut to `most` units with "..." appended, so that a long tag or value cannot fill the report.
template <typename Unit>
std::string shown(const Unit* units, size_t count, size_t most) {
    return count > most ? printable(units, most) + "..." : printable(units, count);
}

// True only when the units are exactly `tag`, with the same characters and length, so "108" does
// not match "10".
template <typename Unit>
bool isTag(const Unit* units, size_t count, const char* tag) {
    size_t i = 0;
    for (; i < count && tag[i] != 0; ++i)
        if (units[i] != static_cast<Unit>(tag[i])) return false;
    return i == count && tag[i] == 0;
}

}  // namespace

template <typename Unit>
bool splitFields(const std::basic_string<Unit>& units, int64_t first, const Delimiter& delimiter,
                 std::vector<ShownField>& fields) {
    // An unknown delimiter, as for a message whose delimiter is not yet found, falls back to SOH.
    const Delimiter d = delimiter.known() ? delimiter : Delimiter{Delimiter::kSoh};
    const auto endsField = [&](size_t i) { return d.at(&units[i], units.size() - i); };
    for (size_t from = 0; from < units.size();) {
        // A field that begins a line of a message over lines begins after its indentation.
        from += static_cast<size_t>(wrapAt(&units[from], units.size() - from));
        size_t to = from;
        while (to < units.size() && endsField(to) == 0) ++to;
        size_t equals = from;
        while (equals < to && units[equals] != u'=') ++equals;
        const Unit* tag = units.data() + from;
        const size_t tagLength = equals - from;
        // A BeginString after the first field means another message starts there, so the end was
        // held even without a CheckSum.
        if (from > 0 && isTag(tag, tagLength, "8")) return true;
        // A field without '=' gets the whole field as its tag and an empty value.
        const size_t value = std::min(equals + 1, to);
        fields.push_back({(first + static_cast<int64_t>(from)) * static_cast<int64_t>(sizeof(Unit)),
                          shown(tag, tagLength, kTagShown),
                          shown(units.data() + value, to - value, kValueShown)});
        // The CheckSum field ends the message only when its delimiter was held; a CheckSum cut off
        // by the end of the units returns false.
        if (isTag(tag, tagLength, "10")) return to < units.size();
        if (to == units.size()) break;
        from = to + static_cast<size_t>(endsField(to));
    }
    return false;
}

template bool splitFields(const std::basic_string<unsigned char>&, int64_t, const Delimiter&,
                          std::vector<ShownField>&);
template bool splitFields(const std::basic_string<char16_t>&, int64_t, const Delimiter&,
                          std::vector<ShownField>&);

MessageIds idsOf(const std::vector<ShownField>& fields) {
    MessageIds ids;
    const std::pair<const char*, std::string*> wanted[] = {
        {"34", &ids.msgSeqNum},    {"52", &ids.sendingTime},  {"11", &ids.clOrdId},
        {"49", &ids.senderCompId}, {"56", &ids.targetCompId},
    };
    // Each wanted tag takes its first non-empty value, in the cut form splitFields() stored.
    for (const ShownField& field : fields)
        for (const auto& [tag, into] : wanted)
            if (into->empty() && field.tag == tag) *into = field.value;
    return ids;
}
