// Colour in the text output, for a person at a terminal.
#pragma once

#include <string>

enum class ColourMode { Auto, Always, Never };

// Always, never, or in auto on a terminal unless NO_COLOR is set to anything but the empty
// string or TERM is dumb (noColor, term: the variables, null when unset). Only text lines
// are coloured: JSON and SARIF have no colour to give.
bool colourWanted(ColourMode mode, bool terminal, const char* noColor, const char* term);

enum class Ink { Place, Error, FieldError, Note };

// The text in the ink's colour, or as it is when not on.
std::string inked(const std::string& text, Ink ink, bool on);
