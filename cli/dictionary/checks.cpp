#include "checks.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "valueformats.h"

namespace kxdict {

constexpr char kSoh = '\x01';

namespace {

// The value of s when it is all digits and fits, else -1.
std::int64_t unsignedValue(std::string_view s) {
    if (s.empty() || s.size() > 12) return -1;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::size_t shapeHash(const std::int32_t* items, std::size_t size) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<std::uint32_t>(items[i])) * 0x100000001b3u;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

bool multipleValue(FieldType type) {
    return type == FieldType::MultipleCharValue || type == FieldType::MultipleStringValue;
}

}  // namespace

namespace {

// The SOHs among 64 bytes as bits; adds the bytes to sum and the SOHs to count.
std::uint64_t sohBits(const unsigned char* bytes, std::uint32_t& sum, std::size_t& count) {
#if defined(__SSE2__)
    const __m128i soh = _mm_set1_epi8(kSoh), zero = _mm_setzero_si128();
    std::uint64_t bits = 0;
    __m128i sums = zero, counts = zero;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes) + k);
        const __m128i hits = _mm_cmpeq_epi8(v, soh);
        bits |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(hits))} << (16 * k);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
        counts = _mm_add_epi64(counts, _mm_sad_epu8(_mm_and_si128(hits, _mm_set1_epi8(1)), zero));
    }
    const auto halves = [](__m128i x) {
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(x)) +
               static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x, 8)));
    };
    sum += halves(sums);
    count += halves(counts);
    return bits;
#else
    std::uint64_t bits = 0;
    for (int k = 0; k < 64; ++k) {
        if (bytes[k] == kSoh) {
            bits |= std::uint64_t{1} << k;
            ++count;
        }
        sum += bytes[k];
    }
    return bits;
#endif
}

}  // namespace

void Checker::Sohs::index(std::string_view message) {
    size_ = message.size();
    words_.resize(size_ / 64 + 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    std::uint32_t sum = 0;  // wraps as the sum modulo 256 does
    std::size_t at = 0;
    count_ = 0;
    for (; at + 64 <= size_; at += 64) words_[at / 64] = sohBits(bytes + at, sum, count_);
    unsigned char tail[64] = {};
    std::copy(bytes + at, bytes + size_, tail);
    words_[at / 64] = sohBits(tail, sum, count_);
    sum_ = static_cast<std::uint8_t>(sum);
}

void Checker::Sohs::from(std::size_t pos) {
    word_ = pos / 64;
    bits_ = words_[word_] & (~std::uint64_t{0} << (pos % 64));
}

// The bits past the message's end are clear: its last word was indexed from zeros.
inline std::size_t Checker::Sohs::next() {
    while (bits_ == 0) {
        if (++word_ == words_.size()) {
            --word_;
            return size_;
        }
        bits_ = words_[word_];
    }
    const std::size_t at = word_ * 64 + static_cast<std::size_t>(__builtin_ctzll(bits_));
    bits_ &= bits_ - 1;
    return at;
}

// The state of one message's check.
class CheckRun {
  public:
    using Token = Checker::Token;

    CheckRun(Checker& checker, std::string_view message, const Dictionary& transport,
             const Dictionary* application, const CheckSwitches& switches,
             std::vector<DictFinding>& out)
        : c_(checker),
          m_(message),
          transport_(transport),
          application_(application),
          sw_(switches),
          out_(out),
          tokens_(checker.tokens_) {}

    void run() {
        shapes_ = &shapesOfPair();
        Checker::Shapes& shapes = *shapes_;
        const bool described = tokenise();
        if (sw_.validateLengthAndChecksum) lengthAndChecksum();
        if (sw_.validateFieldsOutOfOrder) leadingFields();
        Checker::Shape& shape = c_.current_;
        if (described && shapes.sound.count(shape) != 0) {
            for (std::size_t i = 0; i < count_; ++i) checkValue(toks_[i]);
            return;
        }
        findMessageType();
        reserveGenerations();
        walk();
        if (!described || structural_) return;
        // Bounded: a log of ever new shapes starts the set afresh.
        constexpr std::size_t kMostHeld = std::size_t{1} << 18;
        if (shapes.held + shape.size > kMostHeld) {
            shapes.sound.clear();
            shapes.held = 0;
        }
        shapes.held += shape.size;
        Checker::Shape kept;
        kept.items.assign(shape.items.begin(),
                          shape.items.begin() + static_cast<std::ptrdiff_t>(shape.size));
        kept.size = shape.size;
        kept.hash = shape.hash;
        shapes.sound.insert(std::move(kept));
    }

  private:
    struct Level {
        std::size_t base;          // of the list's stamps in Checker::stamps_
        std::uint32_t generation;  // the stamp of members seen in this pass
    };

    const FieldDef* fieldOf(std::int32_t tag) const {
        const FieldDef* f = application_ != nullptr ? application_->field(tag) : nullptr;
        return f != nullptr ? f : transport_.field(tag);
    }

    std::string_view value(const Token& t) const { return {m_.data() + t.valueAt, t.valueSize}; }

    // The shapes and tag kinds of the message's dictionaries, made first among those kept.
    Checker::Shapes& shapesOfPair() {
        std::vector<Checker::Shapes>& kept = c_.shapes_;
        if (!kept.empty() && kept.front().transport == &transport_ &&
            kept.front().application == application_)
            return kept.front();
        auto it = std::find_if(kept.begin(), kept.end(), [&](const Checker::Shapes& s) {
            return s.transport == &transport_ && s.application == application_;
        });
        if (it == kept.end()) {
            constexpr std::size_t kMostPairs = 4;
            if (kept.size() < kMostPairs) kept.emplace_back();
            it = kept.end() - 1;  // new, or the one used longest ago
            makeShapes(*it);
        }
        std::rotate(kept.begin(), it, it + 1);
        return kept.front();
    }

    void makeShapes(Checker::Shapes& shapes) const {
        shapes = Checker::Shapes{};
        shapes.transport = &transport_;
        shapes.application = application_;
        constexpr std::int32_t kMostTag = 1 << 20;
        std::int32_t most = 0;
        for (const Dictionary* d : {&transport_, application_}) {
            if (d == nullptr) continue;
            for (const auto& [tag, f] : d->fields) most = std::max(most, tag);  // counters too
        }
        if (most >= kMostTag) return;
        std::vector<std::uint16_t> kinds(static_cast<std::size_t>(most) + 1, 0);
        for (const Dictionary* d : {&transport_, application_}) {
            if (d == nullptr) continue;
            for (const auto& [tag, f] : d->fields)
                if (tag > 0) kinds[static_cast<std::size_t>(tag)] = kindOfDefined(tag);
            for (const GroupDef& g : d->groups)
                if (g.counterTag > 0)
                    kinds[static_cast<std::size_t>(g.counterTag)] |=
                        Checker::kCounter | Checker::kAttention;
        }
        shapes.kinds = std::move(kinds);
    }

    // Of a tag some dictionary defines, all but kCounter.
    std::uint16_t kindOfDefined(std::int32_t tag) const {
        const FieldDef* f = fieldOf(tag);
        auto kind =
            static_cast<std::uint16_t>(Checker::kDefined | static_cast<unsigned>(f->type) << 8);
        if (f->lengthTag != 0) kind |= Checker::kData | Checker::kAttention;
        if (tag == 35) kind |= Checker::kAttention;
        if ((f->type != FieldType::String || f->enumerated()) && tag != 8 && tag != 10)
            kind |= Checker::kTyped;
        if (f->enumerated() && tag != 35) kind |= Checker::kEnumerated;
        return kind;
    }

    std::uint16_t kindOf(std::int32_t tag) const {
        const std::vector<std::uint16_t>& kinds = shapes_->kinds;
        const auto at = static_cast<std::size_t>(tag);
        if (at < kinds.size()) return kinds[at];
        if (!kinds.empty() || fieldOf(tag) == nullptr) return 0;
        return kindOfDefined(tag);
    }

    // more: what follows the table's text, for the findings that take more.
    void report(std::int32_t reason, const char* check, KXFinding code, const std::string& more,
                std::int64_t offset, std::int32_t tag) {
        // Faults of the values, the length and the sum leave the message's shape sound.
        structural_ = structural_ ||
                      !(code == KXFinding::TagWithoutValue || code == KXFinding::BadDataFormat ||
                        code == KXFinding::ValueOutOfRange || code == KXFinding::BodyLengthWrong ||
                        code == KXFinding::CheckSumWrong);
        std::string text;
        for (const char16_t c : findingText(code).text) text += static_cast<char>(c);
        out_.push_back(DictFinding{reason, check, code, text + more, offset, tag});
    }
    void report(std::int32_t reason, const char* check, KXFinding code, std::int64_t offset,
                std::int32_t tag) {
        report(reason, check, code, "", offset, tag);
    }
    void report(std::int32_t reason, const char* check, KXFinding code, const Token& t) {
        report(reason, check, code, static_cast<std::int64_t>(t.tagAt), t.tag);
    }

    // Where the value of t, field n, a DATA field up to the SOH at end, ends: where its
    // LENGTH field says when that is field n - 1 (the SOHs read on from there), else at
    // end; a length that does not end at an SOH or the message's end is marked bad.
    std::size_t dataEnd(Token& t, std::size_t n, std::size_t end) {
        if (n == 0 || tokens_[n - 1].tag != fieldOf(t.tag)->lengthTag) return end;
        const std::int64_t size = unsignedValue(value(tokens_[n - 1]));
        const auto room = static_cast<std::int64_t>(m_.size() - t.valueAt);
        const std::size_t after = t.valueAt + static_cast<std::size_t>(size);
        if (size < 0 || size > room || (after != m_.size() && m_[after] != kSoh)) {
            t.badDataLength = true;
            return end;
        }
        // The data holds an SOH when it ends past the first one.
        if (after > end && c_.delimiterInData_ < 0)
            c_.delimiterInData_ = static_cast<std::int64_t>(t.tagAt);
        if (after != end && after < m_.size()) c_.sohs_.from(after + 1);
        return after;
    }

    // Splits the message into fields; a DATA field right after its LENGTH field takes the
    // bytes that length gives, SOH included. Writes the message's shape into the Checker's
    // on the way; false when the shape settles nothing (a field without a number or a
    // definition, or no kinds to tell group counters by).
    bool tokenise() {
        c_.delimiterInData_ = -1;
        Checker::Sohs& sohs = c_.sohs_;
        sohs.index(m_);
        // Every field ends at an SOH or the message's end.
        const std::size_t fields = sohs.count() + 1;
        if (tokens_.size() < fields) tokens_.resize(fields);
        Checker::Token* const toks = tokens_.data();
        std::vector<std::int32_t>& items = c_.current_.items;
        // A shape takes two values per field at most (tag, and a counter's value or the
        // MsgType's size) and the MsgType's bytes.
        if (items.size() < 1 + 2 * fields + m_.size()) items.resize(1 + 2 * fields + m_.size());
        std::int32_t* const shape = items.data();
        std::size_t shaped = 0;
        bool described = !shapes_->kinds.empty();
        shape[shaped++] = static_cast<std::int32_t>(switchBits(sw_));
        const char* const m = m_.data();
        std::size_t n = 0;
        std::size_t pos = 0;
        sohs.from(0);
        while (pos < m_.size()) {
            std::size_t end = sohs.next();
            // The tag: 1 to 9 digits without a leading zero, then '='.
            std::size_t eq = pos;
            std::uint32_t number = 0;  // wraps past nine digits, which are refused
            for (unsigned digit;
                 eq < end && (digit = static_cast<unsigned char>(m[eq]) - unsigned{'0'}) <= 9; ++eq)
                number = number * 10 + digit;
            auto tag = static_cast<std::int32_t>(number);
            if (eq == end || m[eq] != '=' || m[pos] == '0' || eq - pos > 9) {
                described = false;
                tag = 0;
                const std::size_t equals = m_.substr(0, end).find('=', eq);
                eq = equals == std::string_view::npos ? end : equals;
                if (eq == end) {
                    toks[n] = Token{-1, 0, false, pos, end, 0};
                    report(-1, "Syntax", KXFinding::FieldWithoutEquals, toks[n++]);
                    pos = end + 1;
                    continue;
                }
            }
            Token& t = toks[n];
            t = Token{tag, 0, false, pos, eq + 1, 0};
            if (tag == 0) report(0, "Syntax", KXFinding::InvalidTagNumber, t);
            t.kind = tag > 0 ? kindOf(tag) : 0;
            const bool attention = (t.kind & Checker::kAttention) != 0;
            if (attention && (t.kind & Checker::kData) != 0) end = dataEnd(t, n, end);
            if (static_cast<std::uint32_t>(tag) - 9 <= 1) {  // defined or not
                if (tag == 9 && bodyLength_ == kNone) bodyLength_ = n;
                if (tag == 10 && checkSum_ == kNone) checkSum_ = n;
            }
            t.valueSize = end - t.valueAt;
            ++n;
            pos = end + 1;
            if (!described) continue;
            described = (t.kind & Checker::kDefined) != 0;
            shape[shaped++] = tag;
            if (!attention) continue;
            if (tag == 35) {
                shape[shaped++] = static_cast<std::int32_t>(t.valueSize);
                for (std::size_t i = t.valueAt; i < end; ++i)
                    shape[shaped++] = static_cast<unsigned char>(m[i]);
            } else if ((t.kind & Checker::kCounter) != 0) {
                const std::int64_t declared = unsignedValue(value(t));
                shape[shaped++] =
                    static_cast<std::int32_t>(std::min<std::int64_t>(declared, INT32_MAX));
            }
        }
        toks_ = toks;
        count_ = n;
        c_.current_.size = shaped;
        c_.current_.hash = shapeHash(shape, shaped);
        return described;
    }

    const Token* first(std::int32_t tag) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (toks_[i].tag == tag) return &toks_[i];
        return nullptr;
    }

    void lengthAndChecksum() {
        const char* check = "ValidateLengthAndChecksum";
        const Token* length = bodyLength_ != kNone ? &toks_[bodyLength_] : nullptr;
        const Token* sum = checkSum_ != kNone ? &toks_[checkSum_] : nullptr;
        if (sum == nullptr) {
            report(-1, check, KXFinding::NoCheckSumField, -1, 10);
            return;
        }
        if (length != nullptr && length->tagAt < sum->tagAt) {
            const std::int64_t declared = unsignedValue(value(*length));
            const std::size_t bodyStart = length->valueAt + length->valueSize + 1;
            const auto counted = static_cast<std::int64_t>(sum->tagAt - bodyStart);
            if (declared >= 0 && declared != counted)
                report(-1, check, KXFinding::BodyLengthWrong,
                       std::to_string(declared) + " but the body has " + std::to_string(counted) +
                           " bytes",
                       static_cast<std::int64_t>(length->tagAt), 9);
        }
        // The whole message's sum, less the few bytes from the CheckSum field on.
        std::uint8_t total = c_.sohs_.sum();
        for (std::size_t i = sum->tagAt; i < m_.size(); ++i)
            total -= static_cast<std::uint8_t>(m_[i]);
        const std::string_view written = value(*sum);
        if (written.size() != 3 || unsignedValue(written) != static_cast<std::int64_t>(total)) {
            std::string expected = std::to_string(total);
            expected.insert(0, 3 - expected.size(), '0');
            report(-1, check, KXFinding::CheckSumWrong,
                   "'" + std::string(written) + "' but the bytes before it sum to " + expected,
                   static_cast<std::int64_t>(sum->tagAt), 10);
        }
    }

    // BeginString, BodyLength and MsgType open every message, in that order.
    void leadingFields() {
        static constexpr std::int32_t kLeading[] = {8, 9, 35};
        for (std::size_t i = 0; i < 3; ++i) {
            if (i < count_ && toks_[i].tag == kLeading[i]) continue;
            for (std::size_t j = 0; j < count_; ++j)
                if (toks_[j].tag == kLeading[i]) {
                    report(14, "ValidateFieldsOutOfOrder", KXFinding::TagOutOfOrder, toks_[j]);
                    break;
                }
        }
    }

    void findMessageType() {
        const Token* type = first(35);
        if (type == nullptr || type->valueSize == 0) return;
        message_ = transport_.message(value(*type));
        if (message_ == nullptr && application_ != nullptr) {
            message_ = application_->message(value(*type));
            messageDictionary_ = application_;
        }
        if (message_ == nullptr) report(11, "MsgType", KXFinding::InvalidMsgType, *type);
    }

    Level open(const MemberList& list) {
        const std::size_t base = top_;
        top_ += list.members().size();
        if (c_.stamps_.size() < top_) c_.stamps_.resize(top_, 0);
        stamps_ = c_.stamps_.data();
        return Level{base, nextGeneration()};
    }

    std::uint32_t nextGeneration() { return ++c_.generation_; }

    // A message takes at most two passes per field (a group and its first repetition) and
    // three more; the stamps are cleared before the pass numbers could wrap, never during
    // a message.
    void reserveGenerations() {
        const std::uint64_t needed = 2 * static_cast<std::uint64_t>(count_) + 4;
        if (UINT32_MAX - c_.generation_ < needed) {
            std::fill(c_.stamps_.begin(), c_.stamps_.end(), 0);
            c_.generation_ = 0;
        }
    }

    std::uint32_t& stamp(const Level& level, std::int32_t index) {
        return stamps_[level.base + static_cast<std::size_t>(index)];
    }

    void walk() {
        const Dictionary& t = transport_;
        const Level header = open(t.header), trailer = open(t.trailer);
        const Level body = message_ != nullptr ? open(message_->body) : Level{0, 0};
        enum Section { kHeader, kBody, kTrailer } section = kHeader;
        bool checksumSeen = false;
        std::size_t i = 0;
        while (i < count_) {
            const Token& tok = toks_[i];
            if (tok.tag <= 0) {
                ++i;
                continue;
            }
            std::int32_t index = t.header.find(tok.tag);
            const Section where = index >= 0                               ? kHeader
                                  : (index = t.trailer.find(tok.tag)) >= 0 ? kTrailer
                                                                           : kBody;
            // BeginString, BodyLength and MsgType out of place are leadingFields' to report.
            const bool leading = tok.tag == 8 || tok.tag == 9 || tok.tag == 35;
            if (sw_.validateFieldsOutOfOrder && (checksumSeen || (!leading && where < section)))
                report(14, "ValidateFieldsOutOfOrder", KXFinding::TagOutOfOrder, tok);
            checksumSeen = checksumSeen || tok.tag == 10;
            section = std::max(section, where);
            if (where == kHeader) {
                i = member(t, t.header, header, index, i);
            } else if (where == kTrailer) {
                i = member(t, t.trailer, trailer, index, i);
            } else if (message_ != nullptr && (index = message_->body.find(tok.tag)) >= 0) {
                i = member(*messageDictionary_, message_->body, body, index, i);
            } else {
                undefined(tok);
                ++i;
            }
        }
        if (!sw_.validateRequiredFields) return;
        missing(t.header, header, -1);
        if (message_ != nullptr) missing(message_->body, body, -1);
        missing(t.trailer, trailer, -1);
    }

    // The member at toks_[i], index in list; returns the index of the token after it and,
    // for a group, after its repetitions.
    std::size_t member(const Dictionary& d, const MemberList& list, const Level& level,
                       std::int32_t index, std::size_t i) {
        std::uint32_t& seen = stamp(level, index);
        if (seen == level.generation && sw_.validateRepeatedTags)
            report(13, "ValidateRepeatedTags", KXFinding::TagRepeated, toks_[i]);
        seen = level.generation;
        checkValue(toks_[i]);
        const Member& m = list.members()[static_cast<std::size_t>(index)];
        return m.group >= 0 ? group(d, d.groups[static_cast<std::size_t>(m.group)], i) : i + 1;
    }

    std::size_t group(const Dictionary& d, const GroupDef& def, std::size_t counter) {
        const MemberList& list = def.members;
        const std::int64_t declared = unsignedValue(value(toks_[counter]));
        const std::size_t saveTop = top_;
        Level level = open(list);
        std::int64_t repetitions = 0;
        std::int32_t last = -1;
        std::size_t start = 0;
        std::size_t i = counter + 1;
        while (i < count_) {
            const Token& tok = toks_[i];
            const std::int32_t index = list.find(tok.tag);
            if (index < 0) break;
            // The first member starts a repetition unless the one under way lacks it (then
            // begun out of order, already reported).
            const bool starts =
                repetitions == 0 || (index == 0 && stamp(level, 0) == level.generation);
            if (starts) {
                if (repetitions > 0) missingInRepetition(list, level, start);
                if (index != 0 && sw_.validateUnorderedGroupFields)
                    report(15, "ValidateUnorderedGroupFields", KXFinding::GroupOutOfOrder, tok);
                ++repetitions;
                level.generation = nextGeneration();
                start = i;
                last = index;
            } else if (index < last && index != 0 && stamp(level, index) != level.generation &&
                       sw_.validateUnorderedGroupFields) {
                report(15, "ValidateUnorderedGroupFields", KXFinding::GroupOutOfOrder, tok);
            }
            last = std::max(last, index);
            i = member(d, list, level, index, i);
        }
        if (repetitions > 0) missingInRepetition(list, level, start);
        top_ = saveTop;
        if (declared >= 0 && declared != repetitions && sw_.validateGroupCounts)
            report(16, "ValidateGroupCounts", KXFinding::GroupCount, toks_[counter]);
        return i;
    }

    void missingInRepetition(const MemberList& list, const Level& level, std::size_t start) {
        if (sw_.validateRequiredFields)
            missing(list, level, static_cast<std::int64_t>(toks_[start].tagAt));
    }

    void missing(const MemberList& list, const Level& level, std::int64_t offset) {
        for (std::uint32_t index : list.required())
            if (stamps_[level.base + index] != level.generation)
                report(1, "ValidateRequiredFields", KXFinding::RequiredTagMissing, offset,
                       list.members()[index].tag);
    }

    // A tag the message's definition does not list where it stands.
    void undefined(const Token& tok) {
        const bool user = tok.tag >= 5000;
        const char* check = user ? "ValidateUserDefinedFields" : "AllowUnknownMsgFields";
        const bool reported = user ? sw_.validateUserDefinedFields : !sw_.allowUnknownMsgFields;
        if ((tok.kind & Checker::kDefined) == 0) {
            if (reported) report(0, check, KXFinding::InvalidTagNumber, tok);
            return;
        }
        checkValue(tok);
        if (message_ != nullptr && reported) report(2, check, KXFinding::TagNotDefined, tok);
    }

    void checkValue(const Token& tok) {
        if (tok.valueSize == 0) {
            if (sw_.validateFieldsHaveValues)
                report(4, "ValidateFieldsHaveValues", KXFinding::TagWithoutValue, tok);
            return;
        }
        if ((tok.kind & Checker::kTyped) == 0 || !sw_.validateDataFormats) return;
        // The kind tells the type, so that only a list's look-up reads the definition.
        const auto type = static_cast<FieldType>(tok.kind >> 8);
        const std::string_view v = value(tok);
        if (tok.badDataLength || !validFormat(type, v)) {
            report(6, "ValidateDataFormats", KXFinding::BadDataFormat, tok);
            return;
        }
        if ((tok.kind & Checker::kEnumerated) == 0) return;
        const FieldDef* f = fieldOf(tok.tag);
        bool allowed = true;
        if (multipleValue(type)) {
            std::size_t start = 0;
            while (allowed && start <= v.size()) {
                std::size_t end = v.find(' ', start);
                if (end == std::string_view::npos) end = v.size();
                allowed = f->allows(v.substr(start, end - start));
                start = end + 1;
            }
        } else {
            allowed = f->allows(v);
        }
        if (!allowed) report(5, "ValidateDataFormats", KXFinding::ValueOutOfRange, tok);
    }

    Checker& c_;
    std::string_view m_;
    const Dictionary& transport_;
    const Dictionary* application_;
    const CheckSwitches sw_;  // a copy, which the compiler knows no finding changes
    std::vector<DictFinding>& out_;
    std::vector<Token>& tokens_;
    // The tokens once split, read through a plain pointer: no finding appended to out_
    // can change them, which the compiler cannot know of the vector.
    const Token* toks_ = nullptr;
    std::size_t count_ = 0;
    const MessageDef* message_ = nullptr;
    const Dictionary* messageDictionary_ = &transport_;  // where message_ and its groups are
    static constexpr std::size_t kNone = SIZE_MAX;
    std::size_t bodyLength_ = kNone, checkSum_ = kNone;  // the first of each
    std::size_t top_ = 0;                                // the end of the open lists' stamps
    std::uint32_t* stamps_ = nullptr;                    // c_.stamps_'s, renewed as it grows
    Checker::Shapes* shapes_ = nullptr;                  // of the message's dictionaries
    bool structural_ = false;  // a finding other than of a value, length or sum
};

bool Checker::ShapeEqual::operator()(const Shape& a, const Shape& b) const {
    return a.size == b.size && std::equal(a.items.data(), a.items.data() + a.size, b.items.data());
}

void Checker::check(std::string_view message, const Dictionary& transport,
                    const Dictionary* application, const CheckSwitches& switches,
                    std::vector<DictFinding>& out) {
    CheckRun(*this, message, transport, application, switches, out).run();
}

void checkMessage(std::string_view message, const Dictionary& transport,
                  const Dictionary* application, const CheckSwitches& switches,
                  std::vector<DictFinding>& out) {
    Checker checker;
    checker.check(message, transport, application, switches, out);
}

}  // namespace kxdict
