/*
 * Formats log lines from a small printf-like subset and, in the located style, rewrites the schema
 * parser's diagnostics into the compilers' form. Each line goes to the sink set by SetLogSink, or
 * to standard error when none is set. The sink and the style are plain globals that every
 * LogMessage call reads. The file also holds the truth-value helpers.
 */
#include "kxutil/kxglob.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kxutil/internal/utf.h"

namespace {

struct Sink {
    KXGlob::LogSink sink = nullptr;
    void* context = nullptr;
};
Sink logSink;
KXGlob::LogStyle logStyle = KXGlob::kAsFormatted;

// A format must end with exactly this text for LogMessage to rewrite its line; the comparison is
// on the format, not on the arguments.
constexpr char kLocated[] = "At line %d, column %d of file %s: %s";

const char* levelName(int32_t level) {
    if (level >= KXGlob::kFatal) return "fatal error";
    return level >= KXGlob::kError ? "error" : "warning";
}

// A located diagnostic in the compilers' form, from its last four arguments: line, column,
// file and text.
std::string locatedFirst(int32_t level, const std::vector<std::string>& args) {
    const size_t n = args.size();
    const std::string& line = args[n - 4];
    const std::string& column = args[n - 3];
    std::string place = args[n - 2];
    if (line != "0") place += ":" + line + (column != "0" ? ":" + column : "");
    return place + ": " + levelName(level) + ": " + args[n - 1];
}

bool endsWith(const char* text, const char* suffix) {
    const size_t n = std::strlen(text);
    const size_t m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

void writeToStderr(const char* line) {
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
}

}  // namespace

namespace KXGlob {

BATCHERR LogMessage(int32_t level, BATCHERR code, const char* format, ...) {
    if (format == nullptr) format = "";
    std::string line;
    std::vector<std::string> texts;  // each argument as formatted
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p != 0; ++p) {
        // A lone '%' at the very end of the format is copied as it stands.
        if (*p != '%' || p[1] == 0) {
            line += *p;
            continue;
        }
        // Arguments are taken in format order, and each converted one is kept in texts so that
        // locatedFirst can pick the last four.
        switch (*++p) {
            case 'd':
                texts.push_back(std::to_string(va_arg(args, int32_t)));
                break;
            case 's': {
                const auto* text = va_arg(args, const char16_t*);
                if (text == nullptr) text = u"(null)";
                texts.emplace_back();
                kxutil::fromUtf16(text, std::char_traits<char16_t>::length(text), KX_CSET_DEFAULT,
                                  texts.back());
                break;
            }
            default:  // %% and anything unknown stand for themselves
                line += *p;
                continue;
        }
        line += texts.back();
    }
    va_end(args);
    // At least four converted arguments are required, so that the index n - 4 in locatedFirst
    // stays in range.
    if (logStyle == kLocatedFirst && endsWith(format, kLocated) && texts.size() >= 4)
        line = locatedFirst(level, texts);
    if (logSink.sink != nullptr) {
        logSink.sink(level, code, line.c_str(), logSink.context);
    } else {
        writeToStderr(line.c_str());
    }
    return BATCH_OK;
}

void SetLogSink(LogSink sink, void* context) {
    logSink.sink = sink;
    logSink.context = context;
}

void SetLogStyle(LogStyle style) {
    logStyle = style;
}

const char* BoolToStr(bool value) {
    return value ? "True" : "False";
}

// For example, with words "Yes.No.On.Off" the pieces alternate true, false, true, false, so "On"
// answers true and "No" answers false. An empty text matches only an empty true piece.
bool StrToBool(const char* text, const char* words) {
    if (text == nullptr || words == nullptr) return false;
    const size_t length = std::strlen(text);
    bool trueWord = true;
    for (const char* word = words;; trueWord = !trueWord) {
        const char* end = std::strchr(word, '.');
        const size_t n = end != nullptr ? static_cast<size_t>(end - word) : std::strlen(word);
        if (trueWord && n == length && std::strncmp(word, text, n) == 0) return true;
        if (end == nullptr) return false;
        word = end + 1;
    }
}

}  // namespace KXGlob

const char* lgettext(const char* text) {
    return text;
}
