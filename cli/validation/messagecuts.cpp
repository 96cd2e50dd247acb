/*
 * Finds where a message-framed file can be cut into separately validated ranges. messageEdge looks
 * for "10=", three digits, a delimiter, an optional CR and LF, then "8=FIX", and returns the
 * offset of that "8=FIX". messageCuts looks for such an edge forward from each multiple of
 * chunkBytes and keeps the absolute offsets.
 */
#include "messagecuts.h"

#include <algorithm>
#include <string_view>

namespace {

bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Units of a delimiter at bytes[0], of count: the file's, or when it is unknown any a file
// may use; 0 when none is there.
int32_t delimiterAt(const unsigned char* bytes, size_t count, const Delimiter& delimiter) {
    // With an unknown delimiter, a text delimiter starting with the first two bytes is tried
    // first, then any single byte that Delimiter::parse accepts.
    if (delimiter.known()) return delimiter.at(bytes, count);
    if (count == 0) return 0;
    const Delimiter text{
        bytes[0], count > 1 ? Delimiter::textStarting(bytes[0], bytes[1]) : Delimiter::Text::None};
    const int32_t n = text.text != Delimiter::Text::None ? text.at(bytes, count) : 0;
    if (n > 0) return n;
    Delimiter one;
    return Delimiter::parse(std::string(1, static_cast<char>(bytes[0])), one) ? 1 : 0;
}

}  // namespace

int64_t messageEdge(const unsigned char* bytes, size_t count, const Delimiter& delimiter) {
    const std::string_view view(reinterpret_cast<const char*>(bytes), count);
    for (size_t at = view.find("10="); at != std::string_view::npos;
         at = view.find("10=", at + 1)) {
        size_t i = at + 3;
        // All three CheckSum digits must lie inside the buffer; otherwise the next "10=" is tried.
        if (i + 3 > count || !digit(bytes[i]) || !digit(bytes[i + 1]) || !digit(bytes[i + 2]))
            continue;
        i += 3;
        i += static_cast<size_t>(delimiterAt(bytes + i, count - i, delimiter));
        if (i < count && bytes[i] == '\r') ++i;
        if (i < count && bytes[i] == '\n') ++i;
        // i never passes count, so an "8=FIX" cut off at the buffer's end compares unequal and is
        // not taken. For "10=123|8=FIX" with '|' as the delimiter, i goes from 3 to 6, then 7, and
        // 7 is returned.
        if (view.compare(i, 5, "8=FIX") == 0) return static_cast<int64_t>(i);
    }
    return -1;
}

std::vector<int64_t> messageCuts(Input& file, int64_t chunkBytes, const Delimiter& delimiter) {
    // A message starts within a few KiB where messages are; only elsewhere is all of
    // kCutLook read.
    constexpr int32_t kFirstLook = 1 << 16;
    std::vector<int64_t> cuts;
    const int64_t size = file.size();
    std::vector<unsigned char> look(kCutLook);
    for (int64_t nominal = chunkBytes; nominal < size; nominal += chunkBytes) {
        // Starting after the last cut keeps the cuts strictly increasing and never at offset 0.
        const int64_t from = std::max(nominal, cuts.empty() ? 1 : cuts.back() + 1);
        int64_t edge = -1;
        // 64 KiB is read first; only a full read without an edge reads kCutLook from the same
        // place again, and a short read means the file has ended.
        for (int32_t want = kFirstLook; edge < 0; want = kCutLook) {
            const int32_t n = file.lookAt(from, look.data(), want);
            if (n > 0) edge = messageEdge(look.data(), static_cast<size_t>(n), delimiter);
            if (n < want || want == kCutLook) break;
        }
        // No cut is made at the file's end, where it would leave an empty range.
        if (edge >= 0 && from + edge < size) cuts.push_back(from + edge);
    }
    return cuts;
}
