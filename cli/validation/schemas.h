// The bundled schema for a message, by its BeginString and, for FIXT.1.1, its ApplVerID.
#pragma once

#include <string>
#include <string_view>

// The path of the bundled schema in dir; empty, with why set, when none is bundled: the
// version without one ("BeginString \"FIX.4.9\": ..."), and what to give instead. The
// bundled dictionaries are named alike: what and option name them in why.
std::string bundledSchema(std::u16string_view beginString, std::u16string_view applVerId,
                          const std::string& dir, std::string& why, const char* what = "schema",
                          const char* option = "-s");
