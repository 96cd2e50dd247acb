/*
 * Buffers text in memory and, each time the buffer reaches kMemory bytes, appends it to a
 * temporary file opened when first needed. copyTo rewinds that file, streams it out in kMemory
 * chunks and then writes the memory tail, so the output keeps the order it was written in.
 */
#include "spill.h"

#include <cerrno>
#include <cstring>

Spill::~Spill() {
    if (file_ != nullptr) std::fclose(file_);
}

// Only the first failure's text is kept, and errno is read here, before another call can change
// it.
void Spill::fail(const char* what) {
    if (error_.empty())
        error_ = std::string(what) + " a temporary file failed: " + std::strerror(errno);
}

void Spill::write(std::string_view text) {
    if (!error_.empty()) return;
    memory_ += text;
    if (memory_.size() < kMemory) return;
    if (file_ == nullptr) file_ = std::tmpfile();
    if (file_ == nullptr || std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size())
        return fail("writing");
    memory_.clear();
}

bool Spill::copyTo(Output& to) {
    if (!error_.empty()) return false;
    if (file_ != nullptr) {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
            fail("writing");
            return false;
        }
        std::string chunk(kMemory, '\0');
        size_t n = 0;
        while ((n = std::fread(&chunk[0], 1, chunk.size(), file_)) > 0)
            to.write(std::string_view(chunk.data(), n));
        if (std::ferror(file_)) {
            fail("reading");
            return false;
        }
    }
    to.write(memory_);
    memory_.clear();
    return true;
}
