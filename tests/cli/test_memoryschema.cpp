// A schema converted in the process and handed to the plug-in from memory; the plug-in
// validating against one is held end to end (test_strict, --dictionary).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "memoryschema.h"

namespace {

TEST(MemorySchema, HoldsTheTextWhileItLives) {
    std::string path;
    {
        const MemorySchema schema("<Specification/>");
        path = schema.path();
        std::ostringstream read;
        read << std::ifstream(path, std::ios::binary).rdbuf();
        EXPECT_EQ(read.str(), "<Specification/>");
    }
    EXPECT_FALSE(std::ifstream(path).is_open());
}

}  // namespace
