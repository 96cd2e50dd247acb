// Colour in the text output, for a person at a terminal.
#pragma once

#include <string>

#include "commandline.h"

// Text on a terminal, unless NO_COLOR is set to anything but the empty string; JSON never.
bool colourWanted(OutputFormat format, bool terminal, const char* noColor);

enum class Ink { Place, Error, FieldError, Note };

// The text in the ink's colour, or as it is when not on.
std::string inked(const std::string& text, Ink ink, bool on);
