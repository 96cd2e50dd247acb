// Converts a FIX version's dictionaries into the plug-in's schema specification: one
// Transaction, one field map for every message of the version.
//
// Top-level fields: every field outside the repeating groups of the header, the trailer, a
// message or a component, each tag once, R where the header or trailer requires it. Groups:
// one merged member list per counter tag (groupmerge.h), a tag that counts a group anywhere
// written only as that group, top-level groups optional. Values: a field's enums joined with
// "|" as a pattern, in dictionary order; none for multiple-value types (a pattern must match
// the whole value, and these take several), and none, with a warning, when a value is empty
// or holds "|". BeginString's pattern is the session layer's version, e.g. FIX.4.4 or
// FIXT.1.1. Fields both dictionaries define take the session layer's name and type and the
// values of both. The heading is fixed text, so the same dictionaries always give the same
// bytes.
#pragma once

#include <string>
#include <vector>

#include "dictionary.h"

namespace kxdict {

struct SchemaText {
    std::string text;                   // the schema; empty on failure
    std::vector<std::string> warnings;  // values a pattern cannot express
    std::string error;                  // what is wrong, when the dictionaries give no schema
};

// The schema of application with its session layer transport (FIXT, from FIX 5.0 on) or,
// for FIX 4.x, of application alone (transport null). Fails when the header has no
// BeginString (an application layer given alone) or the merged groups nest in a cycle.
SchemaText schemaFor(const Dictionary& application, const Dictionary* transport);

}  // namespace kxdict
