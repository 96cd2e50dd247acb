// A message with findings as the report shows it: its place and its fields as the file
// holds them, cut to a readable length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "finder.h"
#include "location.h"

struct ShownField {
    int64_t offset;  // byte offset of its tag in the file, as findings are placed
    std::string tag;
    std::string value;  // a long one is cut, and ends in "..."
};

struct ShownMessage {
    Location start;  // its BeginString field; message number and MsgType
    std::vector<ShownField> fields;
    bool cut = false;    // longer than what is kept of a message
    std::string prefix;  // the text before it on its line (a log's time stamp); may be empty
};

// What a message's fields say of which message it is: the first MsgSeqNum, SendingTime,
// ClOrdID, SenderCompID and TargetCompID; empty when it has none.
struct MessageIds {
    std::string msgSeqNum, sendingTime, clOrdId, senderCompId, targetCompId;
};

// Units of a message kept to show it.
constexpr int64_t kShownUnits = int64_t{1} << 16;

// The fields of a message's units from its start (unit offset `first`), split at the
// delimiter, up to the end of its CheckSum field or before another BeginString field; true
// when the units held the message's end.
template <typename Unit>
bool splitFields(const std::basic_string<Unit>& units, int64_t first, const Delimiter& delimiter,
                 std::vector<ShownField>& fields);
// The ids of the fields split from a message.
MessageIds idsOf(const std::vector<ShownField>& fields);
