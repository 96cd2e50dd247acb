#include "fixprsr/walker.h"

#include <optional>
#include <string_view>

#include "fixprsr/decimal.h"
#include "fixprsr/fieldcursor.h"
#include "fixprsr/report.h"
#include "fixprsr/walkedfields.h"

namespace {

// The finding when the field at this place of the source (1 to 3) is not the header
// field due there.
std::optional<KXFinding> headerFinding(int32_t place, TagWord word) {
    static constexpr struct {
        TagWord word;
        KXFinding finding;
    } kHeader[] = {{walked::kBeginString, KXFinding::NoBeginString},
                   {walked::kBodyLength, KXFinding::NoBodyLength},
                   {walked::kMsgType, KXFinding::NoMsgType}};
    if (kHeader[place - 1].word == word) return std::nullopt;
    return kHeader[place - 1].finding;
}

// Whether the pattern takes the field's value. A value cut short by the reader equals none
// of the pattern's alternatives, which are all shorter.
template <typename Char>
bool matches(const ValuePattern& pattern, const typename FieldCursor<Char>::Field& field) {
    return field.valueLength == static_cast<int64_t>(field.value.size()) &&
           pattern.matches(field.value);
}

// Every finding of a walk goes through here: the reader is put at the field the cursor
// stands on first, where a host looks for the finding's place.
template <typename Char, typename Tag = std::u16string_view>
void report(FieldCursor<Char>& cursor, const FIXWalker::Findings& findings, KXFinding finding,
            Tag tag = {}) {
    cursor.sync();
    report(findings.validator, findings.file, finding, tag);
}

// A CheckSum field against the sum of its message: three characters, equal to the sum
// modulo 256 when read as a number.
template <typename Char>
void checkCheckSum(FieldCursor<Char>& cursor, const FIXWalker::Findings& findings, int64_t sum) {
    const auto& field = cursor.current();
    if (field.valueLength != 3) report(cursor, findings, KXFinding::CheckSumLength);
    if (leadingDecimal(field.value) != sum % 256) report(cursor, findings, KXFinding::CheckSum);
}

}  // namespace

BATCHERR FIXWalker::walkFile(KXFIXDoc& doc, const SchemaIndex& schema, const Findings& findings,
                             int64_t& checkTotal) {
    BATCHERR result = BATCH_OK;
    withCursor(doc, doc.separator(), [&](auto& cursor) {
        result = walkFile(cursor, schema, findings);
        checkTotal = cursor.takeSum();
    });
    return result;
}

void FIXWalker::walkGroup(KXFIXDoc& doc, const FIXFieldList* fields, int repetitions,
                          const Findings& findings, int64_t& checkTotal) {
    withCursor(doc, doc.separator(), [&](auto& cursor) {
        walkGroup(cursor, fields, repetitions, findings);
        checkTotal += cursor.takeSum();
    });
}

template <typename Char>
BATCHERR FIXWalker::walkFile(FieldCursor<Char>& cursor, const SchemaIndex& schema,
                             const Findings& findings) {
    seen_.start(schema.keyCount());
    int32_t place = 0;
    for (;;) {
        const auto& field = cursor.current();
        // An empty tag (the end of the data, or a field that begins with "=") ends the walk.
        if (field.tag.empty()) break;
        if (++place <= 3) {
            const std::optional<KXFinding> wrong = headerFinding(place, field.word);
            if (wrong) {
                report(cursor, findings, *wrong);
                return BATCH_CHECK_FAILED;
            }
        }
        const SchemaIndex::Entry& entry = schema.find(field.tag, field.word);
        if (entry.definition == nullptr) {
            report(cursor, findings, KXFinding::UnknownTag, field.tag);
            return BATCH_CHECK_FAILED;
        }
        seen_.mark(entry.key);
        if (entry.plain) {
            cursor.advance();
            continue;
        }
        // A message's sum runs from its BeginString to its CheckSum, which it leaves out.
        const bool isCheckSum = field.word == walked::kCheckSum;
        if (field.word == walked::kBeginString) cursor.takeSum();
        if (isCheckSum) checkCheckSum(cursor, findings, cursor.takeSum());
        if (entry.pattern != nullptr && !matches<Char>(*entry.pattern, field))
            report(cursor, findings, KXFinding::ValueMismatch, entry.definition->getTag().view());
        const int repetitions = entry.group ? repetitionCount(field.value) : 0;
        cursor.advance();
        if (isCheckSum) cursor.takeSum();
        if (entry.group) walkGroup(cursor, entry.definition->getChildren(), repetitions, findings);
    }
    for (const SchemaIndex::RequiredDefinition& required : schema.required())
        if (!seen_.seen(required.key))
            report(cursor, findings, KXFinding::FieldMissing, required.definition->getTag().view());
    return BATCH_OK;
}

// Each repetition is one pass over the members in schema order, entry 0 (the counter)
// excepted. A nested group's repetitions are walked as soon as its counter is read.
template <typename Char>
void FIXWalker::walkGroup(FieldCursor<Char>& cursor, const FIXFieldList* fields, int repetitions,
                          const Findings& findings) {
    levels_.clear();
    if (repetitions > 0) levels_.push_back({fields, repetitions, 1, false});
    while (!levels_.empty()) {
        Level& level = levels_.back();
        if (level.fields == nullptr || level.member >= level.fields->getCount()) {
            --level.repetitions;
            // A repetition that read nothing left the reader where it was: every later
            // one would repeat it, findings included.
            if (level.repetitions <= 0 || !level.readAny) {
                levels_.pop_back();
            } else {
                level.member = 1;
                level.readAny = false;
            }
            continue;
        }
        const FIXField& member = *level.fields->getAt(level.member++);
        const auto& field = cursor.current();
        // At an empty tag every open repetition would end at its next member, reporting
        // nothing.
        if (field.tag.empty()) break;
        if (!member.hasKey(field.tag, field.word)) {
            if (member.getRequirement() == Required)
                report(cursor, findings, KXFinding::FieldMissing, member.getTag().view());
            continue;
        }
        level.readAny = true;
        const ValuePattern* pattern = member.valuePattern();
        if (pattern != nullptr && !matches<Char>(*pattern, field))
            report(cursor, findings, KXFinding::ValueMismatch, member.getTag().view());
        const int count = member.getIsField() == 0 ? repetitionCount(field.value) : 0;
        cursor.advance();
        if (count > 0) levels_.push_back({member.getChildren(), count, 1, false});
    }
    levels_.clear();
}
