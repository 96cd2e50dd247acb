// Where the program's plug-in, bundled schemas and dictionaries lie, relative to the program
// itself.
#pragma once

#include <string>

std::string defaultPluginPath();
// The directory of the bundled schemas, with a trailing separator.
std::string bundledSchemaDir();
// The directory of the bundled dictionaries, with a trailing separator.
std::string bundledDictionaryDir();
