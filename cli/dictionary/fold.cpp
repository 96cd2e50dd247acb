/*
 * Walks the header, trailer, messages and components of each dictionary and records into one Fold
 * two things: which tags stand outside any group, and, for each repeating group's counter tag, the
 * member list of every place the group occurs. Folder holds a reference to the Fold being filled.
 * foldDictionaries calls addTop for each list in a fixed order. It then removes group counters
 * from the top-level fields and from the header tags.
 */
#include "fold.h"

#include <algorithm>

namespace kxdict {
namespace {

class Folder {
  public:
    explicit Folder(Fold& fold) : fold_(fold) {}

    // Only the framing lists (header and trailer) contribute required tags. Header tags keep the
    // order in which they are first seen across dictionaries, so the earlier dictionary's header
    // leads.
    void addTop(const Dictionary& d, const MemberList& list, bool framing, bool header) {
        for (const Member& m : list.members()) {
            if (m.group >= 0) {
                addGroup(d, d.groups[static_cast<std::size_t>(m.group)]);
                continue;
            }
            fold_.topFields.insert(m.tag);
            if (header && std::find(fold_.headerTags.begin(), fold_.headerTags.end(), m.tag) ==
                              fold_.headerTags.end())
                fold_.headerTags.push_back(m.tag);
            if (framing && m.required) fold_.required.insert(m.tag);
        }
    }

  private:
    // Nested groups are recorded before their parent, and a nested group appears in its parent's
    // list by its counter tag. Each call adds a new place even when it is identical to an earlier
    // one; duplicates are dropped later, in mergeGroups.
    void addGroup(const Dictionary& d, const GroupDef& group) {
        MemberTags members;
        for (const Member& m : group.members.members()) {
            if (m.group >= 0) addGroup(d, d.groups[static_cast<std::size_t>(m.group)]);
            members.emplace_back(m.tag, m.required || members.empty());
        }
        fold_.occurrences[group.counterTag].push_back(std::move(members));
    }

    Fold& fold_;
};

}  // namespace

Fold foldDictionaries(const std::vector<const Dictionary*>& dictionaries) {
    Fold fold;
    Folder folder(fold);
    for (const Dictionary* d : dictionaries) folder.addTop(*d, d->header, true, true);
    for (const Dictionary* d : dictionaries) folder.addTop(*d, d->trailer, true, false);
    for (const Dictionary* d : dictionaries)
        for (const MessageDef& m : d->messages) folder.addTop(*d, m.body, false, false);
    for (const Dictionary* d : dictionaries)
        for (const ComponentDef& c : d->components) folder.addTop(*d, c.members, false, false);
    // A tag that counts a group is read as that group; a plain field would be dead.
    for (const auto& entry : fold.occurrences) fold.topFields.erase(entry.first);
    fold.headerTags.erase(std::remove_if(fold.headerTags.begin(), fold.headerTags.end(),
                                         [&](std::int32_t t) { return !fold.topFields.count(t); }),
                          fold.headerTags.end());
    return fold;
}

}  // namespace kxdict
