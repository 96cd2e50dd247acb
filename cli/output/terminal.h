// Whether a stream goes to a terminal: colour and progress are for a person watching.
#pragma once

#include <cstdio>

bool isTerminal(std::FILE* stream);
