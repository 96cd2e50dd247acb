// Which repeating group of a schema each tag is a member of, for the note that goes with
// "Failed to match tag=": a member met outside its group points at the group's count or
// its order. Read from the schema's text, as the field names are (entities included).
#pragma once

#include <map>
#include <mutex>
#include <string>

// Member tag -> the counter tag of a group it belongs to (the innermost, the first found).
using GroupMembers = std::map<std::string, std::string>;

GroupMembers scanGroupMembers(const std::string& xml);

// Each schema's members, read once per run and shared by the workers.
class GroupMembersBySchema {
  public:
    // Empty when the schema cannot be read.
    const GroupMembers& of(const std::string& schema);

  private:
    std::mutex mutex_;
    std::map<std::string, GroupMembers> read_;
};
