// The program's outputs (standard output, the report file) with every write checked. A
// write that fails (a full disk, a closed pipe with SIGPIPE ignored, a closed descriptor)
// is kept as the output's error; what follows is dropped, and the run ends with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Output {
  public:
    // fd: open for writing, or -1 for a descriptor that was closed when the program
    // started. name: how messages call it ("standard output", a path).
    Output(int32_t fd, std::string name);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Written at once to a pipe or terminal at each line's end, so that a reader sees
    // findings as they are found; to a file when the buffer fills.
    void write(std::string_view text);
    void endLine();
    // Writes what is buffered; false when this or an earlier write failed.
    bool flush();
    bool failed() const { return !error_.empty(); }
    // "writing standard output failed: No space left on device"
    std::string error() const;

  private:
    void drain();

    int32_t fd_;
    std::string name_;
    bool eager_;
    std::string buffer_;
    std::string error_;
};

// Descriptors 0, 1 and 2 that are closed at start are opened on the null device, so that
// no file the program opens takes their number. Which of them were closed.
struct ClosedStandard {
    bool input = false;
    bool output = false;
    bool error = false;
};
ClosedStandard reserveStandardDescriptors();
