// An input read forward (standard input, a pipe, compressed data) read and decoded on a
// thread of its own, a few blocks ahead of its reader, so that reading and decoding take
// another core while the reader validates.
#pragma once

#include <memory>

#include "input.h"

// The same bytes as source from offset `from` on (those before it read already), and its
// failure at the same offset with the same reason. The source is read no further than a few
// blocks past what the reader has taken; once the read-ahead is gone, its thread ends with
// the read it is in.
std::unique_ptr<Input> readAhead(std::unique_ptr<Input> source, int64_t from);
