/*
 * Implements KXString's byte storage. Every copy, assignment and concatenation goes through
 * append, which grows the buffer as needed and keeps a terminating zero after length_ characters.
 */
#include "kxutil/kxstring.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kxutil/internal/utf.h"

KXString::KXString(const KXString& other) {
    assign(other.data_, other.length_);
}

KXString::KXString(const char* text) {
    *this = text;
}

KXString::~KXString() {
    delete[] data_;
}

KXString& KXString::operator=(const KXString& other) {
    if (this != &other) assign(other.data_, other.length_);
    return *this;
}

KXString& KXString::operator=(const char* text) {
    assign(text, text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0);
    return *this;
}

KXString& KXString::operator+=(const KXString& other) {
    append(other.data_, other.length_);
    return *this;
}

KXString& KXString::operator+=(const char* text) {
    if (text != nullptr) append(text, static_cast<int32_t>(std::strlen(text)));
    return *this;
}

bool KXString::operator==(const char* text) const {
    return std::strcmp(c_str(), text != nullptr ? text : "") == 0;
}

// A negative length counts units up to the terminating zero. The UTF-16 text is converted into a
// temporary std::string, and the converter's answer tells whether the conversion lost nothing.
bool KXString::Assign(const char16_t* text, KX_CSET cset, int32_t length) {
    size_t n = 0;
    if (length >= 0) {
        n = static_cast<size_t>(length);
    } else if (text != nullptr) {
        while (text[n] != 0) ++n;
    }
    std::string converted;
    const bool lossless = kxutil::fromUtf16(text, n, cset, converted);
    assign(converted.data(), static_cast<int32_t>(converted.size()));
    return lossless;
}

void KXString::assign(const char* text, int32_t length) {
    // Setting the length to zero first lets append reuse the capacity already held.
    length_ = 0;
    if (data_ != nullptr) data_[0] = 0;
    append(text, length);
}

void KXString::append(const char* text, int32_t length) {
    if (length <= 0) return;
    // Grows when the text plus the terminating zero would not fit. Doubling keeps repeated appends
    // cheap: length 10 and capacity 16, appending 8, gives max(19, 32) = 32.
    if (length_ + length >= capacity_) {
        const int32_t capacity = std::max(length_ + length + 1, capacity_ * 2);
        char* data = new char[static_cast<size_t>(capacity)];
        if (length_ > 0) std::memcpy(data, data_, static_cast<size_t>(length_));
        // The text may lie inside the storage about to be released.
        if (data_ != nullptr && text >= data_ && text < data_ + capacity_)
            text = data + (text - data_);
        delete[] data_;
        data_ = data;
        capacity_ = capacity;
    }
    // memmove rather than memcpy, because the text may lie inside this string's own storage.
    std::memmove(data_ + length_, text, static_cast<size_t>(length));
    length_ += length;
    data_[length_] = 0;
}
