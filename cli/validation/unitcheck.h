// The one step every framing takes: validate what a worker has published under its name
// (a message, a whole stream) with one validator, and hand on each finding the validator
// adds, recognised by its code and placed in the file, while the validation runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "finding.h"
#include "kxapi/kxvalidator.h"

class UnitCheck : private KXErrorListener {
  public:
    // Where a byte position of the published source lies in the file. Positions come in
    // increasing order within a batch; a batch is placed before what it points at is
    // dropped (catchUp).
    using Place = std::function<Location(int64_t position)>;
    using Emit = std::function<void(Finding&&)>;

    // name: the published name; source: the file as findings name it.
    UnitCheck(std::u16string name, std::string source)
        : name_(std::move(name)), source_(std::move(source)) {}

    // One Validate of target; every finding reaches emit, in the order added, before this
    // returns. The validator's result.
    int32_t run(KXValidator& validator, const KXConnTarget& target, const Place& place,
                const Emit& emit);
    // Places and hands on the findings added so far: called before the source drops what
    // they may point at.
    void catchUp();

  private:
    // Findings waiting to be placed: at most this many are held.
    static constexpr size_t kBatch = 4096;

    void onError(const KXValError& error) override;

    std::u16string name_;
    std::string source_;
    const Place* place_ = nullptr;
    const Emit* emit_ = nullptr;
    std::vector<Finding> pending_;
    std::vector<int64_t> positions_;  // of pending_, -1 for none
};

// The whole text of a host string, NUL characters included.
std::string narrowText(const KXWString& wide);
