// Findings and file summaries as Python dicts with the members, names and values of
// kxvalidate's JSON objects; a member the JSON leaves out is left out here too.
#pragma once

#include <pybind11/pybind11.h>

#include "finding.h"

// At import, before any other call.
void loadMembers();
pybind11::dict findingMembers(const Finding& f, const std::string& source);
pybind11::dict summaryMembers(const FileEnd& file);
// Text from the data as str: bytes that are not UTF-8 kept as surrogate escapes.
pybind11::str text(const std::string& utf8);
