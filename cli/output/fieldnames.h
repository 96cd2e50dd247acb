// The names a schema gives its fields, by tag, for showing a message. Read by a scan of
// Field, Tag and Name elements, wherever they stand (an entity's text in the internal DTD
// subset too): the program does not parse XML itself, and a schema names each tag once.
#pragma once

#include <map>
#include <string>

using FieldNames = std::map<std::string, std::string>;

// The first Name of each Tag within one Field element.
FieldNames scanFieldNames(const std::string& xml);
// None when the file cannot be read.
FieldNames loadFieldNames(const std::string& path);
