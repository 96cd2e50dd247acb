// How a file is read: as one stream of fields, or message by message. The rule is in
// docs/reading-files.md.
#pragma once

#include <cstdint>
#include <string>

#include "finder.h"

enum class Framing { Auto, Stream, Messages };

// What the decision sees of a file.
struct Sample {
    std::string head;    // its first bytes
    bool whole = false;  // head is all of it
    std::string tail;    // the last bytes of a regular file longer than head; else empty
};

struct Decision {
    Framing framing = Framing::Messages;
    Delimiter delimiter;        // the one asked for; for messages, unknown until found
    bool msbFirst = false;      // UTF-16 byte order
    int64_t byteOrderMark = 0;  // units
    MessageInfo first;          // the first message of the head; number 0 when none
    int64_t linesBefore = 0;    // lines before the first message
};

// Bytes read for the decision: enough for the first message of most files.
constexpr int32_t kSampleSize = 1 << 16;
constexpr int32_t kTailSize = 64;

Decision decide(const Sample& sample, bool utf16, Framing asked, Delimiter delimiter);
// The sample's head already decides: its first message has ended and what follows it is
// seen. An input read forward stops its sample there, so that a live pipe is not waited
// for.
bool sampleDecides(const Sample& sample, bool utf16, Delimiter delimiter);
// The last bytes of some data end with a CheckSum field and its SOH, line breaks after it
// aside: no message is cut short by the end of the data.
bool endsWithCheckSum(const std::string& bytes, bool utf16, bool msbFirst);
const char* framingName(Framing framing);
