// A byte source published under a name for as long as the publication lives.
#pragma once

#include <string>

#include "kxutil/kxbytesource.h"

class Publication {
  public:
    Publication(const std::u16string& name, KXByteSource& source) : name_(name) {
        KXSources::publish(name_.c_str(), &source);
    }
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;
    ~Publication() { KXSources::withdraw(name_.c_str()); }

  private:
    std::u16string name_;
};

// Nothing to read: what a validator is given for a file without a message.
class EmptySource : public KXByteSource {
  public:
    int32_t readAt(int64_t, void*, int32_t) override { return 0; }
};
