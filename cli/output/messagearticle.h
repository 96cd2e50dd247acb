// A message with findings as the report shows it: folded under its heading (number,
// MsgType and its name, place, the text before it on its line), its faulty fields with a
// few neighbours each side, each field named from the dictionary of its version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "finding.h"
#include "findingnames.h"
#include "messagefields.h"

// Fields shown each side of a faulty one.
constexpr size_t kNeighbours = 2;

struct ReportedMessage {
    int64_t number = 0;
    std::optional<ShownMessage> shown;  // none when its fields were not kept
    std::vector<Finding> findings;      // each with a place in this message
    int64_t findingsLeft = 0;           // not held
};

// The article, its anchor `id`; names: of the message's version.
std::string messageArticle(const std::string& id, const ReportedMessage& m,
                           const FindingNames::Message& names);
