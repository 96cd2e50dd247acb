// A file read forward (standard input, a pipe, compressed data) validated by several
// workers, as a regular file is validated in ranges. One thread takes the decoded bytes
// and cuts them into chunks of about a MiB where one message ends and the next begins;
// the workers validate the chunks as ranges; the calling thread joins their findings in
// order. From a chunk that does not join on, the rest is validated on the calling thread,
// read from the chunks as they come. A few chunks are held at once, so memory stays
// bounded whatever the file's length.
#pragma once

#include <string>
#include <vector>

#include "filecontext.h"

struct Worker {
    Validators* validators;
    std::u16string name;  // the source name it presents what it validates under
};

// Validates the file as checkFile would, with workers[0..n-2] on threads of their own and
// the last on the calling thread; a file it cannot cut (not read message by message, or
// UTF-16) is validated whole, read ahead. False, with why set, when findings could not be
// held for their turn.
bool validateForward(const std::string& path, const Settings& settings,
                     const std::vector<Worker>& workers, Sink& sink, std::string& why);
