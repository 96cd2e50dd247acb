// Which findings a run reports, by their stable codes (--select, --ignore).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CodeFilter {
  public:
    // Adds comma-separated codes, each a code of the findings table or the start of some
    // (KX4: the family). Answers the first entry that names none ("" for an empty entry),
    // with nothing added; none when every entry is known.
    std::optional<std::string> select(const std::string& list) { return add(list, selected_); }
    std::optional<std::string> ignore(const std::string& list) { return add(list, ignored_); }

    // Selected (every code when none was selected) and not ignored.
    bool reports(std::string_view code) const;

  private:
    static std::optional<std::string> add(const std::string& list, std::vector<std::string>& into);

    std::vector<std::string> selected_, ignored_;
};
