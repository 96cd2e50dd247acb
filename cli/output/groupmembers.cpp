/*
 * Maps each member tag of a schema's repeating groups to the counter tag of the group it belongs
 * to. It reads the schema text with plain string searches. scanGroupMembers first collects the
 * entity declarations by name. A Scan then walks each <Group>: its first <Tag> is the counter, and
 * the fields and nested groups in its <Sequence> become members. A group whose body is an "&G."
 * reference is scanned from that entity's text instead. Entries are added with emplace, so a tag
 * keeps the first counter stored for it. GroupMembersBySchema caches each schema's map behind a
 * mutex.
 */
#include "groupmembers.h"

#include <vector>

#include "wholefile.h"

namespace {

// A cursor over the schema's markup that knows only what groups are made of.
class Scan {
  public:
    Scan(const std::string& xml, const std::map<std::string, std::string>& entities,
         GroupMembers& out)
        : xml_(xml), entities_(entities), out_(out) {}

    // Reads the groups in xml[at, to).
    void groups(size_t at, size_t to) {
        // Each group() returns where its group ends, so the next search starts past it and its
        // nested groups are not read again at the top level. npos, like any start past `to`, ends
        // the loop.
        for (at = xml_.find("<Group>", at); at < to; at = xml_.find("<Group>", at))
            at = group(at + 7, to);
    }

  private:
    // After "<Group>": its counter field, then its members; returns where it ends.
    size_t group(size_t at, size_t to) {
        // The counter is the first <Tag> after "<Group>"; it is read before the group's Sequence
        // is sought.
        const std::string counter = tagAt(at, to);
        const size_t sequence = xml_.find("<Sequence>", at);
        const size_t reference = xml_.find("&G.", at);
        // A reference that comes before any Sequence and lies inside the range means the body is
        // an entity. That text gets its own Scan, because positions there index the entity, not
        // xml_. The results are copied with emplace, so entries already present stay.
        if (reference < sequence && reference < to) {
            const size_t end = xml_.find(';', reference);
            // The entity name lies between '&' and ';', e.g. "G.78".
            const auto body = entities_.find(xml_.substr(reference + 1, end - reference - 1));
            if (body != entities_.end()) {
                GroupMembers inner;
                Scan(body->second, entities_, inner).members(0, body->second.size(), counter);
                for (const auto& m : inner) out_.emplace(m.first, m.second);
            }
            // The caller resumes its search for "<Group>" from this group's close.
            return xml_.find("</Group>", end);
        }
        // A group with no Sequence inside the range returns `to`, which ends the caller's scan.
        return sequence < to ? members(sequence, to, counter) : to;
    }

    // From "<Sequence>": its fields are the counter's members; nested groups their own.
    size_t members(size_t at, size_t to, const std::string& counter) {
        // The + 10 skips "<Sequence>" itself; from an entity scan, `at` is 0 and find locates the
        // first one.
        at = xml_.find("<Sequence>", at) + 10;
        for (;;) {
            const size_t field = xml_.find("<Field>", at);
            const size_t nested = xml_.find("<Group>", at);
            const size_t end = xml_.find("</Sequence>", at);
            // A Sequence whose close lies outside the range ends the scan at `to`.
            if (end >= to) return to;
            // Whichever of a nested group, a field or the Sequence's close comes first decides. A
            // nested group's counter is itself a member of this group, and its own members are
            // then read under its own counter.
            if (nested < field && nested < end) {
                out_.emplace(tagAt(nested, to), counter);
                at = group(nested + 7, to);
            } else if (field < end) {
                out_.emplace(tagAt(field, to), counter);
                // The + 7 skips "<Field>"; tagAt above already read the field's <Tag> from its
                // start.
                at = field + 7;
            } else {
                // The + 11 skips "</Sequence>".
                return end + 11;
            }
        }
    }

    std::string tagAt(size_t at, size_t to) const {
        const size_t open = xml_.find("<Tag>", at);
        const size_t close = xml_.find("</Tag>", open);
        // The result is empty when either marker is absent (npos) or lies past `to`.
        if (open >= to || close >= to) return {};
        return xml_.substr(open + 5, close - open - 5);
    }

    const std::string& xml_;
    const std::map<std::string, std::string>& entities_;
    GroupMembers& out_;
};

}  // namespace

GroupMembers scanGroupMembers(const std::string& xml) {
    std::map<std::string, std::string> entities;  // "G.78" -> its text
    for (size_t at = xml.find("<!ENTITY "); at != std::string::npos;
         at = xml.find("<!ENTITY ", at + 1)) {
        // The + 9 skips "<!ENTITY "; the name runs to the first quote and the value to the next
        // quote.
        const size_t name = at + 9;
        const size_t quote = xml.find('"', name);
        const size_t end = xml.find('"', quote + 1);
        // The first declaration without a pair of quotes ends the collection; any declarations
        // after it are not read.
        if (quote == std::string::npos || end == std::string::npos) break;
        std::string key = xml.substr(name, quote - name);
        // This trims the space before the quote: "G.78 " becomes "G.78".
        key.erase(key.find_last_not_of(' ') + 1);
        entities[key] = xml.substr(quote + 1, end - quote - 1);
    }
    GroupMembers members;
    Scan(xml, entities, members).groups(0, xml.size());
    return members;
}

const GroupMembers& GroupMembersBySchema::of(const std::string& schema) {
    // The lock is held across the read, so concurrent workers asking for the same schema read it
    // once. The returned reference stays valid because std::map nodes do not move when others are
    // inserted.
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = read_.find(schema);
    if (found != read_.end()) return found->second;
    std::vector<char> bytes;
    GroupMembers members;
    // An unreadable schema is cached as an empty map and is not read again.
    if (readWhole(schema, bytes))
        members = scanGroupMembers(std::string(bytes.begin(), bytes.end()));
    return read_.emplace(schema, std::move(members)).first->second;
}
