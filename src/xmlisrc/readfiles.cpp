/*
 * FNV-1a, one byte at a time, so calls over consecutive chunks give their concatenation's hash.
 */
#include "xmlisrc/readfiles.h"

uint64_t hashBytes(uint64_t hash, const void* bytes, size_t count) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) hash = (hash ^ p[i]) * 0x100000001b3;
    return hash;
}
