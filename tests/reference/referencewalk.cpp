/*
 * Checks a UTF-16 FIX source against a schema field map one character at a time, to serve as a
 * reference walk. Walk keeps a reference to the text, a read position, a running checksum total
 * and the findings so far. run peeks each tag, looks up its definition, reads the value and checks
 * it against the definition's pattern, and descends into groups as often as the value counts. At
 * the end it reports any required, non-nested definition whose tag never appeared. A missing
 * header field or an unknown tag ends the walk through stop.
 */
#include "reference/referencewalk.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <map>

#include "schema/fixfieldlist.h"

namespace {

// The FIX field separator, SOH.
constexpr char16_t kSeparator = 1;
constexpr size_t kMaxTag = 1024;

std::u16string text(const KXWString& s) {
    return std::u16string(s.c_str(), static_cast<size_t>(s.length()));
}

// wcstol in base 10, clamped to the range of int for a count.
long decimal(const std::u16string& value) {
    const std::wstring wide(value.begin(), value.end());
    return std::wcstol(wide.c_str(), nullptr, 10);
}

// The value "99999999999" parses past INT_MAX where long is 64 bits and becomes INT_MAX. Text that
// is not a number gives 0, so a group with such a count is never walked.
int count(const std::u16string& value) {
    const long n = decimal(value);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// The alternatives split at "|" until one is empty; the rest is compared whole.
bool isLike(const std::u16string& value, std::u16string rest) {
    // For value "B" and rest "A|B": bar is 1 and "A" fails, so rest becomes "B" and matches whole.
    // An empty alternative, as in "A||B", ends the split, and "|B" is compared whole.
    for (size_t bar = rest.find(u'|'); bar != std::u16string::npos && bar > 0;
         bar = rest.find(u'|')) {
        if (rest.substr(0, bar) == value) return true;
        rest.erase(0, bar + 1);
    }
    return rest == value;
}

// A definition's tag as a source field carries it: without "G." and the like.
std::u16string key(const FIXField& definition) {
    const std::u16string tag = text(definition.getTag());
    const size_t dot = tag.find(u'.');
    // "G.100" gives "100". The two characters before the dot are always what is removed.
    return dot != std::u16string::npos && dot > 0 ? tag.substr(2) : tag;
}

class Walk {
  public:
    Walk(const std::u16string& source, int64_t start, const FIXFieldMap& map)
        : s_(source), start_(start), map_(map) {}

    ReferenceWalk run() {
        std::map<std::u16string, int> seen;
        for (int place = 1;; ++place) {
            const std::u16string tag = peekTag();
            if (tag.empty()) break;
            static const char16_t* const kHeader[] = {u"8", u"9", u"35"};
            static const char16_t* const kMissing[] = {u"Failed to find BeginString",
                                                       u"Failed to find BodyLength",
                                                       u"Failed to find MsgType"};
            // Places 1 to 3 must hold 8, 9 and 35 in that order.
            if (place <= 3 && tag != kHeader[place - 1]) return stop(kMissing[place - 1]);
            const auto entry = map_.find(KXWString(tag.c_str(), static_cast<int32_t>(tag.size())));
            if (entry == map_.end())
                return stop(u"Failed to match tag=" + tag + u" in schema file");
            seen[tag] = 1;
            const FIXField& definition = *entry->second;
            const int64_t fieldStart = pos_;
            // Each field other than 10 adds the sum of all its characters, separator included. If
            // the fields sum to 1000, the checksum must read 232 (1000 % 256).
            if (tag == u"8") total_ = 0;
            const std::u16string value = readValue();
            if (tag == u"10") {
                if (value.size() != 3) report(3, u"The Checksum length is incorrect", fieldStart);
                if (decimal(value) != total_ % 256)
                    report(3, u"The Checksum is incorrect", fieldStart);
                total_ = 0;
            } else {
                total_ += lastSum_;
            }
            checkValue(definition, value, fieldStart);
            // A zero getIsField marks a group, repeated as often as this field's value says.
            if (definition.getIsField() == 0) walkGroup(definition.getChildren(), count(value));
        }
        for (const auto& [tag, definition] : map_) {
            // seen holds source tags, so definitions are compared by key, without their group
            // prefix.
            if (definition->getRequirement() != Required || definition->isNested()) continue;
            if (seen.count(key(*definition)) == 0) missing(*definition);
        }
        return walk_;
    }

  private:
    // Every character before the next "=", at most kMaxTag; nothing consumed.
    std::u16string peekTag() const {
        std::u16string tag;
        for (size_t i = pos_; i < s_.size() && s_[i] != u'=' && tag.size() < kMaxTag; ++i)
            tag += s_[i];
        return tag;
    }
    // One field: what precedes its first "=" dropped, then every character up to the
    // separator but "=".
    std::u16string readValue() {
        std::u16string value;
        bool equals = false;
        lastSum_ = 0;
        // Characters before the first "=" belong to the tag and are only summed. A separator ends
        // the field only after an "=", and every "=" is dropped, so "58=a=b" followed by SOH reads
        // "ab".
        while (pos_ < s_.size()) {
            const char16_t c = s_[pos_++];
            lastSum_ += c;
            if (c == u'=') {
                equals = true;
            } else if (equals && c == kSeparator) {
                break;
            } else if (equals) {
                value += c;
            }
        }
        return value;
    }

    // Returns false when the source ended (or met an empty tag) inside the group.
    bool walkGroup(const FIXFieldList* members, int repetitions) {
        for (int r = 0; r < repetitions; ++r) {
            bool readAny = false;
            // Starts at index 1, so the group's first child is never matched here.
            for (int32_t i = 1; members != nullptr && i < members->getCount(); ++i) {
                const FIXField& member = *members->getAt(i);
                const std::u16string tag = peekTag();
                if (tag.empty()) return false;
                // A member whose tag is absent is passed over without reading, and reported only
                // if it is required.
                if (tag != key(member)) {
                    if (member.getRequirement() == Required) missing(member);
                    continue;
                }
                readAny = true;
                const int64_t fieldStart = pos_;
                const std::u16string value = readValue();
                total_ += lastSum_;
                checkValue(member, value, fieldStart);
                if (member.getIsField() == 0 && !walkGroup(member.getChildren(), count(value)))
                    return false;
            }
            // A repetition that read nothing would be repeated as it was.
            if (!readAny) break;
        }
        return true;
    }

    void checkValue(const FIXField& definition, const std::u16string& value, int64_t at) {
        const std::u16string pattern = text(definition.getValue());
        if (!pattern.empty() && !isLike(value, pattern))
            report(2, u"Field " + text(definition.getTag()) + u" failed to match specified value",
                   at);
    }
    void missing(const FIXField& definition) {
        report(2, u"Field " + text(definition.getTag()) + u" is missing", pos_);
    }
    void report(int32_t kind, const std::u16string& message, int64_t at) {
        // Positions are relative to the walked text; start_ turns them into places in the whole
        // source.
        walk_.findings.push_back({kind, message, start_ + at});
    }
    ReferenceWalk stop(const std::u16string& message) {
        report(3, message, pos_);
        // Result 4 ends the walk, keeping the findings made so far.
        walk_.result = 4;
        return walk_;
    }

    // Only a reference, so the text must outlive the Walk; referenceWalk keeps it alive for the
    // whole run.
    const std::u16string& s_;
    const int64_t start_;
    const FIXFieldMap& map_;
    size_t pos_ = 0;
    int64_t total_ = 0;
    int64_t lastSum_ = 0;
    ReferenceWalk walk_;
};

}  // namespace

ReferenceWalk referenceWalk(const std::u16string& text, int64_t start, const FIXFieldMap& map) {
    return Walk(text, start, map).run();
}
