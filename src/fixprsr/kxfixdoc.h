// Reader that sees a source file as FIX fields: tag, "=", value, separator.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kxutil/kxfileproxy.h"
#include "kxutil/kxwstring.h"
#include "kxvfixexport.h"

class KXVFIX_API KXFIXDoc : public KXFileProxy {
  public:
    // peekTag gathers at most this many characters, so that a file without "=" is
    // never held in memory whole; the tag then reads as this long prefix.
    static constexpr int32_t kMaxTagLength = 1024;

    KXFIXDoc() = default;
    KXFIXDoc(const KXFIXDoc& other) = default;
    KXFIXDoc& operator=(const KXFIXDoc& other) = default;
    ~KXFIXDoc() override;

    // As the file proxy's, and a new file forgets where the last peek was.
    int32_t openfile(const char16_t* path, const char* mode, KX_CSET cset);
    int32_t openfile(const char* path, const char* mode, KX_CSET cset);
    // After an optional byte-order mark and blank or ";" comment lines, the file starts
    // with "8". The reader is left on that first significant character.
    bool isFIXFile();
    // The next field's tag (everything before the next "="); nothing is consumed.
    // Inline, as are the usual cases of readValue, because the walk calls both for
    // every field: most fields lie whole in the buffer and are copied from there.
    int32_t peekTag(KXWString& tag) {
        savedPos = tell();
        const unsigned char* bytes = nullptr;
        const int32_t available = std::min(buffered(bytes), kMaxTagLength);
        Run run;
        tag.assignRun(kMaxTagLength, [&](char16_t* out) {
            run = copyTag(bytes, available, out);
            return run.written;
        });
        if (!run.stopped) return peekTagSlow(tag);
        peek_ = {true, true, savedPos, savedPos + run.taken + 1, run.sum + kEquals};
        return tag.length();
    }
    // Consumes one field and yields its value (every "=" dropped, up to the separator).
    int32_t readValue(KXWString& value) {
        if (!peek_.valid || !peek_.foundEquals || peek_.at != tell()) {
            value.clear();
            return readUnpeeked(value);
        }
        seek(peek_.after, 0);
        const unsigned char* bytes = nullptr;
        const int32_t available = buffered(bytes);
        return takeValue(value, bytes, available, 0, peek_.sum);
    }
    // A whole field: the same as peekTag and then, when the tag is not empty, readValue;
    // an empty tag leaves the field unread. For walks that take every field they meet,
    // without the peek's bookkeeping. wantsValue(tag) is asked between tag and value: a
    // value it does not want is counted in lastFieldSum but need not reach value.
    template <typename WantsValue>
    int32_t readField(KXWString& tag, KXWString& value, WantsValue wantsValue) {
        const unsigned char* bytes = nullptr;
        const int32_t available = buffered(bytes);
        Run run;
        tag.assignRun(kMaxTagLength, [&](char16_t* out) {
            run = copyTag(bytes, std::min(available, kMaxTagLength), out);
            return run.written;
        });
        if (!run.stopped || run.taken == 0) {
            if (peekTag(tag) == 0) return 0;
            wantsValue(tag);
            readValue(value);
            return tag.length();
        }
        const int32_t start = run.taken + 1;
        const int64_t sum = run.sum + kEquals;
        if (wantsValue(tag)) {
            takeValue(value, bytes, available, start, sum);
        } else {
            skipValue(value, bytes, available, start, sum);
        }
        return tag.length();
    }
    // Sum of the codes of every character the last readValue or readField consumed.
    int64_t lastFieldSum() const { return lastFieldSum_; }

  private:
    static constexpr char16_t kEquals = u'=';
    // Characters of a value copied in one pass.
    static constexpr int32_t kValueRun = 1024;

    struct Run {
        int32_t taken = 0;    // bytes gone through, the stop not counted
        int32_t written = 0;  // characters written
        int64_t sum = 0;      // codes of the bytes gone through
        bool stopped = false;
    };
    // Widens bytes into out up to the first "=", at most limit of them.
    static Run copyTag(const unsigned char* bytes, int32_t limit, char16_t* out) {
        Run run;
        run.taken = copyUntil(bytes, limit, kEquals, out, run.sum);
        run.written = run.taken;
        run.stopped = run.taken < limit;
        return run;
    }
    // Widens bytes into out up to the first stop, at most limit of them, leaving out
    // every "=". out has room for limit characters.
    static Run copyValue(const unsigned char* bytes, int32_t limit, unsigned char stop,
                         char16_t* out) {
        Run run;
        run.taken = copyUntil(bytes, limit, stop, out, run.sum);
        run.written = run.taken;
        if (run.taken < limit && bytes[run.taken] == kEquals)
            return copyValueAfterEquals(bytes, limit, stop, out, run);
        run.stopped = run.taken < limit;
        return run;
    }
    // copyValue from an "=" on, run holding what was copied before it.
    static Run copyValueAfterEquals(const unsigned char* bytes, int32_t limit, unsigned char stop,
                                    char16_t* out, Run run);
    // Widens bytes into out up to the first stop or "=", at most limit of them, adding
    // their codes to sum; answers how many. One index walks input and output alike: the
    // loop runs for every character of the file.
    static int32_t copyUntil(const unsigned char* bytes, int32_t limit, unsigned char stop,
                             char16_t* out, int64_t& sum) {
        const auto n = static_cast<std::ptrdiff_t>(limit);
        std::ptrdiff_t i = 0;
        int64_t total = sum;
        for (; i != n; ++i) {
            const unsigned char c = bytes[i];
            if (c == stop || c == kEquals) break;
            total += c;
            out[i] = c;
        }
        sum = total;
        return static_cast<int32_t>(i);
    }
    // The value that starts at bytes[start], just past its "=", of the available bytes
    // still unconsumed; sum holds the codes of the field before it.
    int32_t takeValue(KXWString& value, const unsigned char* bytes, int32_t available,
                      int32_t start, int64_t sum) {
        const auto separator = static_cast<unsigned char>(fieldSeparator);
        Run run;
        value.assignRun(kValueRun, [&](char16_t* out) {
            run = copyValue(bytes + start, std::min(available - start, kValueRun), separator, out);
            return run.written;
        });
        if (!run.stopped) {
            skipBuffered(start);
            value.clear();
            return readRest(value, sum);
        }
        skipBuffered(start + run.taken + 1);
        lastFieldSum_ = sum + run.sum + separator;
        return value.length();
    }
    // As takeValue, but a value that lies whole in the buffer is only counted.
    void skipValue(KXWString& value, const unsigned char* bytes, int32_t available, int32_t start,
                   int64_t sum) {
        const auto separator = static_cast<unsigned char>(fieldSeparator);
        const unsigned char* p = bytes + start;
        const unsigned char* const end = bytes + available;
        int64_t total = sum;
        while (p != end && *p != separator) total += *p++;
        if (p == end) {
            takeValue(value, bytes, available, start, sum);
            return;
        }
        skipBuffered(static_cast<int32_t>(p - bytes) + 1);
        lastFieldSum_ = total + separator;
    }
    // The cases the inline readers leave: a field across buffers, UTF-16, a tag
    // without "=" or empty, a field that was not peeked at.
    int32_t peekTagSlow(KXWString& tag);
    int32_t readUnpeeked(KXWString& value);
    // The value from here, just past its "=", to the separator; sum holds the codes
    // consumed so far.
    int32_t readRest(KXWString& value, int64_t sum);

    // Where the last peekTag found its field, so that reading the field that was peeked
    // at does not read its tag again. Forgotten whenever a file is opened.
    struct Peek {
        bool valid = false;
        bool foundEquals = false;
        int64_t at = 0;     // where the tag starts
        int64_t after = 0;  // just past its "="
        int64_t sum = 0;    // codes of the tag and its "="
    };

    int64_t savedPos = 0;
    char fieldSeparator = 1;  // SOH
    int64_t lastFieldSum_ = 0;
    Peek peek_;
};
