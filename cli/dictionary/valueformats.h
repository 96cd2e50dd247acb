// Whether a field value has the form its dictionary type asks for.
#pragma once

#include <string_view>

#include "dictionary.h"

namespace kxdict {

// True when value (not empty) is written as type requires. Multiple-value types are checked
// part by part (parts separated by single spaces). Data is any value.
bool validFormat(FieldType type, std::string_view value);

}  // namespace kxdict
