// Text written now to be copied out later: held in memory up to kMemory bytes, the rest in
// an unnamed temporary file, so that what waits costs no more memory than that.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "output.h"

class Spill {
  public:
    static constexpr size_t kMemory = size_t{1} << 20;

    Spill() = default;
    Spill(const Spill&) = delete;
    Spill& operator=(const Spill&) = delete;
    ~Spill();

    // Once the temporary file has failed, what follows is dropped and error() says why.
    void write(std::string_view text);
    // Writes everything, in order, to `to`; false, with error() set, when the temporary file
    // failed (to's own failures are its own).
    bool copyTo(Output& to);
    const std::string& error() const { return error_; }

  private:
    void fail(const char* what);

    std::string memory_;
    std::FILE* file_ = nullptr;
    std::string error_;
};
