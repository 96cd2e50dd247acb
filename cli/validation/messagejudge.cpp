#include "messagejudge.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "kxapi/batcherr.h"

namespace {

// The validator's finding and the checks' that name one fault of a field.
bool sameFault(KXFinding validators, KXFinding checks) {
    switch (validators) {
        case KXFinding::CheckSum:
        case KXFinding::CheckSumLength:
            return checks == KXFinding::CheckSumWrong;
        case KXFinding::ValueMismatch:
            return checks == KXFinding::ValueOutOfRange || checks == KXFinding::BadDataFormat;
        default:
            return false;
    }
}

// A finding of no field, or of the whole message, is placed at the message's start.
int64_t presentedAt(const kxdict::DictFinding& d) {
    return std::max<int64_t>(d.offset, 0);
}

}  // namespace

template <typename Unit>
void MessageJudge<Unit>::read() {
    message_.clear();
    tooLong_ = false;
    if constexpr (sizeof(Unit) == 1) {
        // A message that is one run of units with a one-unit delimiter is as the file holds
        // it, its delimiters made SOH: no need to read it unit by unit.
        const std::basic_string_view<Unit> units = source_.held(kMostBytes + 1);
        const MessageInfo& m = source_.message();
        if (!units.empty() && m.end - m.start == static_cast<int64_t>(units.size()) && !m.joined &&
            m.delimiter.text == Delimiter::Text::None) {
            if (units.size() > kMostBytes) {
                tooLong_ = true;
                return;
            }
            message_.assign(reinterpret_cast<const char*>(units.data()), units.size());
            if (m.delimiter.known() && !m.delimiter.isSoh())
                std::replace(message_.begin(), message_.end(), static_cast<char>(m.delimiter.unit),
                             static_cast<char>(Delimiter::kSoh));
            return;
        }
    }
    unsigned char buffer[4096];
    for (int64_t at = 0;;) {
        const int32_t n = source_.readAt(at, buffer, sizeof buffer);
        if (n <= 0) return;
        if (at + n > kMostBytes) {
            tooLong_ = true;
            return;
        }
        if constexpr (sizeof(Unit) == 1) {
            message_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        } else {
            for (int32_t i = 0; i + 1 < n; i += 2) {
                const unsigned unit = buffer[i] | (unsigned{buffer[i + 1]} << 8);
                message_ += static_cast<char>(unit <= 0xFF ? unit : 0x1A);
            }
        }
        at += n;
    }
}

template <typename Unit>
void MessageJudge<Unit>::judge(std::vector<Finding>& held, int32_t& result) {
    if (source_.message().cutByEnd) return;  // said already: the data ends inside it
    if (tooLong_) {
        notJudged(held, "a message longer than " + std::to_string(kMostBytes / 1024) + " KiB");
        return;
    }
    const MessageHeader h = headerOf(message_, checks_.bySession());
    const std::string_view fields[4] = {h.beginString, h.applVerId, h.senderCompId, h.targetCompId};
    if (!chose_ || !std::equal(std::begin(fields), std::end(fields), std::begin(chosenFor_))) {
        std::copy(std::begin(fields), std::end(fields), std::begin(chosenFor_));
        chose_ = true;
        why_.clear();
        chosen_ = checks_.choose(h, judgement_, why_);
    }
    if (!chosen_) {
        notJudged(held, why_);
        return;
    }
    found_.clear();
    checker_.check(message_, *judgement_.transport, judgement_.application, *judgement_.switches,
                   found_);
    int64_t dataAt = -1;  // in the file
    if (checker_.delimiterInData() >= 0)
        dataAt = source_.locate(checker_.delimiterInData() * int64_t{sizeof(Unit)}).offset;
    const auto validators = static_cast<std::ptrdiff_t>(held.size());
    // Located in order of place, so that the message is walked once; kept in their order.
    std::vector<size_t> byPlace(found_.size());
    std::iota(byPlace.begin(), byPlace.end(), size_t{0});
    std::stable_sort(byPlace.begin(), byPlace.end(), [this](size_t a, size_t b) {
        return presentedAt(found_[a]) < presentedAt(found_[b]);
    });
    held.resize(held.size() + found_.size());
    for (const size_t i : byPlace) held[static_cast<size_t>(validators) + i] = placed(found_[i]);
    // A fault both report at one field is said once, by the checks, which say more. Their
    // findings by place, so that a message of many findings costs no more than sorting them.
    std::vector<std::pair<int64_t, KXFinding>> checked;
    for (auto c = held.begin() + validators; c != held.end(); ++c)
        checked.emplace_back(c->where->offset, c->code);
    std::sort(checked.begin(), checked.end());
    const auto saidByChecks = [&checked](const Finding& f) {
        if (!f.where) return false;
        const auto at = std::lower_bound(checked.begin(), checked.end(),
                                         std::make_pair(f.where->offset, KXFinding{}));
        for (auto c = at; c != checked.end() && c->first == f.where->offset; ++c)
            if (sameFault(f.code, c->second)) return true;
        return false;
    };
    const auto answered = [&](const Finding& f) {
        return f.code == KXFinding::UnknownTag ||
               (dataAt >= 0 && f.where && f.where->offset >= dataAt) || saidByChecks(f);
    };
    const auto kept = std::remove_if(held.begin(), held.begin() + validators, answered);
    const bool stopped = std::any_of(held.begin(), kept, [](const Finding& f) {
        return resultOf(f.code) == BATCH_CHECK_FAILED;
    });
    held.erase(kept, held.begin() + validators);
    if (result == BATCH_CHECK_FAILED && !stopped) result = BATCH_OK;
    if (!found_.empty() && result == BATCH_OK) result = BATCH_CHECK_FAILED;
    const auto offset = [](const Finding& f) { return f.where ? f.where->offset : -1; };
    std::stable_sort(held.begin(), held.end(), [&offset](const Finding& a, const Finding& b) {
        return offset(a) < offset(b);
    });
}

template <typename Unit>
Finding MessageJudge<Unit>::placed(const kxdict::DictFinding& d) {
    Finding f;
    f.code = d.code;
    f.kind = findingText(d.code).kind;
    f.file = file_;
    f.message = d.text;
    f.check = d.check;
    f.rejectReason = d.rejectReason;
    // A field missing, or a fault of the whole message, is shown at the message's start
    // (or the repetition's) with the tag it concerns.
    f.where = source_.locate(presentedAt(d) * int64_t{sizeof(Unit)});
    if (d.tag != 0 && (d.offset < 0 || d.code == KXFinding::RequiredTagMissing))
        f.where->field = std::to_string(d.tag);
    return f;
}

template <typename Unit>
void MessageJudge<Unit>::notJudged(std::vector<Finding>& held, const std::string& why) {
    if (!told_.insert(why).second) return;
    Finding f = Finding::fromHost(KXFinding::NotJudged, file_, why, source_.locate(0));
    held.push_back(std::move(f));
}

template class MessageJudge<unsigned char>;
template class MessageJudge<char16_t>;
