// Where a regular file read message by message can be cut into ranges that are validated
// apart: right before a BeginString that follows a CheckSum field (its delimiter and a line
// break between them), so that no message straddles a cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "finder.h"
#include "input.h"

// The offsets where each range after the first begins, in increasing order: for every
// multiple of chunkBytes, the first message start at or after it found within kLook bytes,
// none at the file's end. delimiter: the file's, or unknown for any.
std::vector<int64_t> messageCuts(Input& file, int64_t chunkBytes, const Delimiter& delimiter);

// The offset of the first message start in bytes that follows a CheckSum field, or -1.
int64_t messageEdge(const unsigned char* bytes, size_t count, const Delimiter& delimiter);

// How far past a nominal cut a message's start is looked for.
constexpr int32_t kCutLook = 1 << 20;
