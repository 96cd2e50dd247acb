// Data read forward, cut into chunks that can be validated apart: each ends where one
// message ends and the next begins (messageEdge), so that the chunks join as a regular
// file's ranges do. A chunk that could not be cut so ends where the bytes held end, and
// will not join. What is held at once stays bounded whatever the data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "finder.h"
#include "input.h"

struct CutChunk {
    std::vector<unsigned char> bytes;
    bool last = false;    // nothing follows: the end of the data, or a failed read
    std::string failure;  // of the last: why reading failed right after its bytes
};

class ChunkCutter {
  public:
    static constexpr size_t kChunk = size_t{1} << 19;
    static constexpr size_t kFirstLook = size_t{1} << 16;
    static constexpr int32_t kRead = 1 << 16;

    // head: the source's first bytes, read from it already.
    ChunkCutter(Input& source, const Delimiter& delimiter, std::string_view head);

    // The next chunk, once the bytes that decide where it ends are read. It ends at the
    // first message start past kChunk bytes, looked for in kFirstLook bytes and then in
    // kCutLook; where none is found, where the bytes end. When a read gives fewer bytes
    // than asked (a pipe whose writer is slow), at the last message start held, so that
    // a live pipe's messages are validated as they come; the head counts as such a read.
    CutChunk next();

  private:
    Input& source_;
    Delimiter delimiter_;
    std::vector<unsigned char> pending_;  // read, not yet in a chunk
    int64_t offset_;                      // of the next byte to read
    bool started_ = false;
};
