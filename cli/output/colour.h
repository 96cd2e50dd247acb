// Colour in the text output, for a person at a terminal.
#pragma once

#include <string>

// On a terminal, unless NO_COLOR is set to anything but the empty string. Only text lines
// are coloured: JSON has no colour to give.
bool colourWanted(bool terminal, const char* noColor);

enum class Ink { Place, Error, FieldError, Note };

// The text in the ink's colour, or as it is when not on.
std::string inked(const std::string& text, Ink ink, bool on);
