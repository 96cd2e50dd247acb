#include "colour.h"

bool colourWanted(bool terminal, const char* noColor) {
#if defined(_WIN32)
    // Older consoles print escape sequences as they are.
    (void)terminal, (void)noColor;
    return false;
#else
    return terminal && (noColor == nullptr || *noColor == 0);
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
    return start + text + "\x1b[0m";
}
