// Control characters never reach the output raw, in text or in JSON; other text, UTF-8
// included, is left as it is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "escape.h"

namespace {

TEST(Escape, ShowsEveryControlCharacterEscaped) {
    struct Case {
        std::string text, shown, json;
    };
    const Case cases[] = {
        {"", "", "\"\""},
        {std::string("\x01\x00\x1f\x7f", 4), "\\x01\\x00\\x1f\\x7f",
         "\"\\u0001\\u0000\\u001f\\u007f\""},
        {"\r\n\t", "\\r\\n\\t", "\"\\r\\n\\t\""},
        {"\"\\", "\"\\", "\"\\\"\\\\\""},
        // Backspace and form feed as \uNNNN too; a backslash before b or f stays escaped.
        {"\b\f\\b\\f", "\\x08\\x0c\\b\\f", "\"\\u0008\\u000c\\\\b\\\\f\""},
#if !defined(_WIN32)
        {"a=1|\xc3\xa9\xe2\x82\xac", "a=1|\xc3\xa9\xe2\x82\xac", "\"a=1|\xc3\xa9\xe2\x82\xac\""},
        // C1: U+0080, U+009B (CSI), U+009F; U+00A0 and a lone C2 are no controls.
        {"\xc2\x80\xc2\x9b[2J\xc2\x9f", "\\x80\\x9b[2J\\x9f", "\"\\u0080\\u009b[2J\\u009f\""},
        {"\xc2\xa0\xc2", "\xc2\xa0\xc2", "\"\xc2\xa0\xef\xbf\xbd\""},
        // Bytes that are not UTF-8 become U+FFFD in JSON, which takes nothing else.
        {"a\xff\x80", "a\xff\x80", "\"a\xef\xbf\xbd\xef\xbf\xbd\""},
        // Continuation bytes 80 to 9F of other characters stay.
        {"\xe2\x80\x9c\xc4\x9b", "\xe2\x80\x9c\xc4\x9b", "\"\xe2\x80\x9c\xc4\x9b\""},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeControls(c.text), c.shown);
        EXPECT_EQ(jsonText(c.text), c.json);
    }
}

}  // namespace
