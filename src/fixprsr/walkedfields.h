// The fields the walk checks for itself, beyond what their definitions ask: the header
// fields due in the source's first three places, and the fields that open and close a
// message's sum. The schema index asks it which fields are plain, so that the rule has this
// one home; it depends on nothing but the tag's word.
#pragma once

#include <string_view>

#include "schema/tagtext.h"

namespace walked {

constexpr TagWord kBeginString = tagWord(std::string_view("8"));
constexpr TagWord kBodyLength = tagWord(std::string_view("9"));
constexpr TagWord kMsgType = tagWord(std::string_view("35"));
constexpr TagWord kCheckSum = tagWord(std::string_view("10"));

// Whether the walk of the top level reads a field with this tag word wherever it stands: a
// BeginString starts a message's sum, a CheckSum is compared with it. The header fields are
// checked by their places alone, before any lookup, so they are not among these.
constexpr bool readsValue(TagWord word) {
    return word == kBeginString || word == kCheckSum;
}

}  // namespace walked
