#include "diagnostics.h"

#include <cstdio>
#include <string>

#include "escape.h"
#include "kxutil/kxglob.h"

namespace {

// Workers log from their own threads: one write a line, so that lines never mix.
void writeLine(int32_t /*level*/, BATCHERR /*code*/, const char* line, void* /*context*/) {
    const std::string shown = escapeControls(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

}  // namespace

void logInCompilersForm() {
    KXGlob::SetLogStyle(KXGlob::kLocatedFirst);
    KXGlob::SetLogSink(writeLine, nullptr);
}
