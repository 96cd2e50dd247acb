/*
 * Reads a file through stdio in 64 KiB blocks, appended to bytes; false when it cannot be opened
 * or a read errs.
 */
#include "wholefile.h"

#include <cstdio>

bool readWhole(const std::string& path, std::vector<char>& bytes) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return false;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    const bool whole = std::ferror(in) == 0;
    std::fclose(in);
    return whole;
}
