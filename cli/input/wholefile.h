// A file read whole into memory: the schemas, which are small.
#pragma once

#include <string>
#include <vector>

// False when the file cannot be read to its end (a directory cannot).
bool readWhole(const std::string& path, std::vector<char>& bytes);
