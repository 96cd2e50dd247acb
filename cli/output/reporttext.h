// Text of the HTML report: data made safe to show, and a finding as one line.
#pragma once

#include <cstdint>
#include <string>

#include "dictionary.h"
#include "finding.h"

// Data as page text: control characters escaped as in the text output, markup characters
// as entities, and anything not ASCII as a character reference, whatever the program's
// character set.
std::string htmlText(const std::string& text);

// "3:187 field error: Field 54 failed to match specified value", its place omitted when
// not known.
std::string findingHtml(const Finding& f);

// What the dictionary says a value of the field means; empty when it names none.
std::string meaningOf(const kxdict::FieldDef& field, const std::string& value);
