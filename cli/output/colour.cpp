/*
 * Decides from the mode, the terminal and the environment whether text is coloured, and wraps text
 * in ANSI bold-and-colour sequences.
 */
#include "colour.h"

#include <cstring>

bool colourWanted(ColourMode mode, bool terminal, const char* noColor, const char* term) {
    // An explicit mode settles it; only Auto looks further.
    if (mode != ColourMode::Auto) return mode == ColourMode::Always;
#if defined(_WIN32)
    // Older consoles print escape sequences as they are.
    (void)terminal, (void)noColor, (void)term;
    return false;
#else
    const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
    // An empty NO_COLOR counts as unset, so colour stays on.
    return terminal && !dumb && (noColor == nullptr || *noColor == 0);
#endif
}

std::string inked(const std::string& text, Ink ink, bool on) {
    if (!on) return text;
    const char* start = "\x1b[1m";  // bold: the place
    switch (ink) {
        case Ink::Error:
            start = "\x1b[1;31m";
            break;
        case Ink::FieldError:
            start = "\x1b[1;35m";
            break;
        case Ink::Note:
            start = "\x1b[1;36m";
            break;
        case Ink::Place:
            break;
    }
    // Place keeps the bold-only start; the final reset ends both bold and colour.
    return start + text + "\x1b[0m";
}
