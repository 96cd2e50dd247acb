// Reader that sees a source file as FIX fields: tag, "=", value, separator.
#pragma once

#include <cstdint>

#include "kxutil/kxfileproxy.h"
#include "kxutil/kxwstring.h"
#include "kxvfixexport.h"

class KXVFIX_API KXFIXDoc : public KXFileProxy {
  public:
    // peekTag gives at most this many characters, so that a file without "=" is never
    // held in memory whole; the tag then reads as this long prefix.
    static constexpr int32_t kMaxTagLength = 1024;

    KXFIXDoc() = default;
    KXFIXDoc(const KXFIXDoc& other) = default;
    KXFIXDoc& operator=(const KXFIXDoc& other) = default;
    ~KXFIXDoc() override;

    // After an optional byte-order mark and blank or ";" comment lines, the file starts
    // with "8". The reader is left on that first significant character.
    bool isFIXFile();
    // The next field's tag (everything before the next "="); nothing is consumed.
    int32_t peekTag(KXWString& tag);
    // Consumes one field and yields its value (every "=" dropped, up to the separator).
    int32_t readValue(KXWString& value);
    // The character that ends a field: SOH.
    char16_t separator() const { return static_cast<unsigned char>(fieldSeparator); }

  private:
    int64_t savedPos = 0;
    char fieldSeparator = 1;
};
