// Validates one file: reads it (a file, standard input or gzip), decides its framing, and
// validates it as one stream or message by message, each finding placed in the file and
// handed to the sink as it is found.
#pragma once

#include <string>

#include "filecontext.h"

// The path as the validator will see it: invalid UTF-8 replaced.
std::string displayName(const std::string& path);
// The first bytes of the input, and the last of a regular file longer than those, that
// the framing is decided on.
Sample readSample(Input& input, const Settings& settings);

// name: the source name under which this worker presents what it validates. What is said
// of the file once its findings are all out (the sink has been told it too).
FileEnd checkFile(const std::string& path, const Settings& settings, Validators& validators,
                  const std::u16string& name, Sink& sink);
// The same, for the file opened already as input, whose first bytes are sample and whose
// framing is d.
FileEnd checkOpened(Input& input, const Sample& sample, const Decision& d, const std::string& path,
                    const Settings& settings, Validators& validators, const std::u16string& name,
                    Sink& sink);
