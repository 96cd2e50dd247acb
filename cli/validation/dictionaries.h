// The dictionaries a run reads: each read once, when first asked for, and shared by the
// workers (the dictionary checks and the names of findings alike).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "dictionary.h"

class Dictionaries {
  public:
    // bundledDir: the bundled dictionaries, with a trailing separator.
    explicit Dictionaries(std::string bundledDir) : bundledDir_(std::move(bundledDir)) {}

    // The dictionary at path, read on the first call; null, with error set to why, when it
    // cannot be used (asked again, the same error without reading again). Thread-safe; the
    // dictionary lives as long as this.
    const kxdict::Dictionary* get(const std::string& path, std::string& error);
    const std::string& bundledDir() const { return bundledDir_; }

  private:
    std::string bundledDir_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const kxdict::Dictionary>> read_;
    std::map<std::string, std::string> unreadable_;  // path: why
};
