/*
 * Reads FIX fields through the proxy. isFIXFile sniffs the file's start, peekTag reads the next
 * tag and then seeks back, and readValue consumes one field; each builds a FieldCursor over the
 * proxy's window.
 */
#include "fixprsr/kxfixdoc.h"

#include <cwctype>

#include "fixprsr/fieldcursor.h"
#include "schema/tagtext.h"

namespace {

constexpr char16_t kEnd = KXFileProxy::kEndOfData;
constexpr int32_t kSniffLength = 5;

}  // namespace

// peekTag's cap on tags is the cursor's, so the two limits must agree.
static_assert(KXFIXDoc::kMaxTagLength == FieldCursor<char>::kMaxTagLength);

KXFIXDoc::~KXFIXDoc() {
    close(false);
}

bool KXFIXDoc::isFIXFile() {
    setBufferSize(16384);
    const int32_t first = getch() & 0xFFFF;
    if (first == 0xFFFE) {
        setMSBFirst(true);
    } else if (first == 0xFEFF) {
        setMSBFirst(false);
    } else {
        wputBack(static_cast<char16_t>(first));
    }
    for (;;) {
        const char16_t c = wgetch();
        if (c == kEnd) break;
        if (c == u';') {
            char16_t d;
            do d = wgetch();
            while (d != u'\n' && d != kEnd);
            continue;
        }
        if (std::iswspace(c) != 0 || c == u'\r' || c == u'\n') continue;
        wputBack(c);
        break;
    }
    // Saved and restored around the read, so the reader stays on the first significant character.
    savedPos = tell();
    char16_t start[kSniffLength];
    const int32_t n = read(start, kSniffLength);
    seek(savedPos, 0);
    return n > 0 && start[0] == u'8';
}

int32_t KXFIXDoc::peekTag(KXWString& tag) {
    savedPos = tell();
    withCursor(*this, separator(), [&tag](auto& cursor) { tag = wideText(cursor.current().tag); });
    seek(savedPos, 0);  // moved only past a field the window cannot hold
    return tag.length();
}

int32_t KXFIXDoc::readValue(KXWString& value) {
    withCursor(*this, separator(), [&](auto& cursor) {
        value = wideText(cursor.current().value);
        // The value is copied before leave, since the cursor's views hold only until it moves.
        cursor.leave();
    });
    return value.length();
}
