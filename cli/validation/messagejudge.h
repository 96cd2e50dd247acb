// The dictionary checks on the messages framing: each message read whole as the validator
// is given it (delimiters as SOH), judged after the validator's walk, its findings placed
// while the message is still held, and the validator's findings that the checks answer
// better taken back.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "checks.h"
#include "dictionarychecks.h"
#include "finding.h"
#include "messagesource.h"

template <typename Unit>
class MessageJudge {
  public:
    // The longest message judged, in bytes as presented: within the source's back margin,
    // so the validator can still read the message from its start.
    static constexpr int64_t kMostBytes = int64_t{1} << 19;

    MessageJudge(DictionaryChecks& checks, MessageSource<Unit>& source, std::string file)
        : checks_(checks), source_(source), file_(std::move(file)) {}

    // Before the validator reads the message: reads it whole.
    void read();
    // After read(): whether judge() will judge the message (it is not too long to).
    bool judges() const { return !tooLong_; }
    // After the validator's walk, before the message is skipped: adds the checks' findings
    // to held and takes back the validator's findings about unknown tags (the checks judge
    // tags by their switches) and those after a DATA field that holds an SOH (the validator
    // read its inside as fields), and those of a fault the checks report at the same field
    // (a value outside its list, the CheckSum). result: the validator's, made to agree with
    // what is left. A message the checks cannot judge gets one finding saying why, once per
    // reason per file.
    void judge(std::vector<Finding>& held, int32_t& result);

  private:
    Finding placed(const kxdict::DictFinding& d);
    void notJudged(std::vector<Finding>& held, const std::string& why);

    DictionaryChecks& checks_;
    MessageSource<Unit>& source_;
    std::string file_;
    std::string message_;  // as 8-bit characters; a UTF-16 unit above 0xFF as 0x1A
    bool tooLong_ = false;
    kxdict::Checker checker_;
    std::vector<kxdict::DictFinding> found_;
    std::set<std::string> told_;  // reasons already given
    // The last message's choice, kept while the header fields that choose stay the same.
    std::string chosenFor_[4];
    bool chose_ = false, chosen_ = false;
    DictionaryChecks::Judgement judgement_;
    std::string why_;
};

extern template class MessageJudge<unsigned char>;
extern template class MessageJudge<char16_t>;
