#include "fixprsr/kxfixdoc.h"

#include <cwctype>

namespace {

constexpr char16_t kEnd = KXFileProxy::kEndOfData;
constexpr int32_t kSniffLength = 5;

}  // namespace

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
    savedPos = tell();
    char16_t start[kSniffLength];
    const int32_t n = read(start, kSniffLength);
    seek(savedPos, 0);
    return n > 0 && start[0] == u'8';
}

int32_t KXFIXDoc::peekTag(KXWString& tag) {
    savedPos = tell();
    tag.clear();
    for (char16_t c = wgetch(); c != kEnd && c != u'='; c = wgetch()) {
        tag += c;
        if (tag.length() == kMaxTagLength) break;
    }
    seek(savedPos, 0);
    return tag.length();
}

int32_t KXFIXDoc::readValue(KXWString& value) {
    value.clear();
    int64_t sum = 0;
    bool equals = false;
    for (char16_t c = wgetch(); c != kEnd; c = wgetch()) {
        sum += c;
        if (c == u'=') {
            equals = true;
        } else if (equals && c == static_cast<unsigned char>(fieldSeparator)) {
            break;
        } else if (equals) {
            value += c;
        }
    }
    lastFieldSum_ = sum;
    return value.length();
}
