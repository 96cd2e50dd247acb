// The names of a finding's message type, field and value, from the dictionary of its
// message's version (BeginString, and ApplVerID for FIXT.1.1) or the user's. Looked up only
// for findings: a run without findings reads no dictionary.
#pragma once

#include <string>

#include "dictionarychecks.h"
#include "finding.h"

class FindingNames {
  public:
    // read: outlives this. dictionary, transport: the user's, used for every version; empty
    // for the bundled ones.
    FindingNames(Dictionaries& read, const std::string& dictionary, const std::string& transport);

    // Sets f's msgTypeName, fieldName and valueMeaning where the dictionary has them; leaves
    // them empty for a tag or a value it lacks, or a version none is found for. Thread-safe.
    void name(Finding& f);

  private:
    DictionaryChecks choice_;
};
