// A schema made in the process, handed to the plug-in (which takes only a path, option
// SchemaFile) without a file of the user's: on Linux an anonymous memory file, opened as
// /proc/self/fd/N; on Windows, which has no such thing, a temporary file. Either goes with
// the object.
#pragma once

#include <string>
#include <string_view>

class MemorySchema {
  public:
    // Holds a copy of text. On failure path() is empty and error() says why.
    explicit MemorySchema(std::string_view text);
    MemorySchema(const MemorySchema&) = delete;
    MemorySchema& operator=(const MemorySchema&) = delete;
    ~MemorySchema();

    // Valid for this process while the object lives; in the 8-bit character set of paths.
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

  private:
#if !defined(_WIN32)
    int fd_ = -1;
#endif
    std::string path_;
    std::string error_;
};
