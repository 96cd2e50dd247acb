// The names of message types, fields and values, from the dictionary of a message's version
// (BeginString, and ApplVerID for FIXT.1.1) or the user's: the one home of names for every
// output. Looked up only for findings: a run without findings reads no dictionary.
#pragma once

#include <string>

#include "dictionarychecks.h"
#include "finding.h"

class FindingNames {
  public:
    // read: outlives this. dictionary, transport: the user's, used for every version; empty
    // for the bundled ones.
    FindingNames(Dictionaries& read, const std::string& dictionary, const std::string& transport);

    // What names the fields and the type of one message.
    class Message {
      public:
        // Null when the dictionary lacks it, or no dictionary is found for the version.
        const kxdict::FieldDef* field(int32_t tag) const;
        const kxdict::MessageDef* type(const std::string& msgType) const;

      private:
        friend class FindingNames;
        DictionaryChecks::Judgement chosen_;
    };
    // For the message of a place whose version is set. Thread-safe.
    Message of(const Location& place);

    // Sets f's msgTypeName, fieldName and valueMeaning where the dictionary has them; leaves
    // them empty for a tag or a value it lacks, or a version none is found for. Thread-safe.
    void name(Finding& f);

  private:
    DictionaryChecks choice_;
};
