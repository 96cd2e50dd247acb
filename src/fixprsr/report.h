// Findings handed to the host: the text from the findings table, the file concerned, and
// -1 for both places, which hosts learn from the reader instead.
#pragma once

#include <string_view>

#include "kxapi/kxvalidator.h"
#include "kxutil/kxwstring.h"
#include "kxvfixfindings.h"

// tag goes between the finding's text and its suffix (for a finding about no tag, it is
// any detail that follows the text).
void report(KXValidator& validator, const KXWString& file, KXFinding finding,
            std::u16string_view tag = {});
// As above, for a tag read from a byte source: each byte is the character of its code.
void report(KXValidator& validator, const KXWString& file, KXFinding finding, std::string_view tag);
