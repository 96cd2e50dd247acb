// Where a finding lies in the file the user holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Location {
    int64_t offset = -1;  // byte offset in the file (after decompression)
    int64_t line = 0;     // 1-based
    int64_t column = 0;   // 1-based, in characters; 0 when not known
    int64_t message = 0;  // 1-based number of the message in the file; 0 for none
    std::string msgType;
    std::string field;  // the field the finding concerns, as read; may be empty
    // The finding concerns the end of the data: of the message, or of the file when
    // message is 0.
    bool atEnd = false;
    // The message's version: BeginString, and ApplVerID when its header gives one.
    std::string beginString, applVerId;
};

// Units of a file as the program prints them: each byte of an 8-bit file is one
// character, as the validator reads it.
std::string printable(const unsigned char* units, size_t count);
std::string printable(const char16_t* units, size_t count);
