#include "fixprsr/walker.h"

#include <optional>

#include "fixprsr/decimal.h"
#include "fixprsr/fieldcursor.h"
#include "fixprsr/report.h"

namespace {

constexpr int32_t kBeginString = 8;
constexpr int32_t kCheckSum = 10;

// The finding when the field at this place of the source (1 to 3) is not the header
// field due there.
std::optional<KXFinding> headerFinding(int32_t place, int32_t number) {
    static constexpr struct {
        int32_t number;
        KXFinding finding;
    } kHeader[] = {{kBeginString, KXFinding::NoBeginString},
                   {9, KXFinding::NoBodyLength},
                   {35, KXFinding::NoMsgType}};
    if (kHeader[place - 1].number == number) return std::nullopt;
    return kHeader[place - 1].finding;
}

// Whether the definition takes the field's value. A value cut short by the reader equals
// none of the pattern's alternatives, which are all shorter.
template <typename Char>
bool admits(const FIXField& definition, const typename FieldCursor<Char>::Field& field) {
    return definition.admits(field.value) &&
           (field.valueLength == static_cast<int64_t>(field.value.size()) ||
            definition.getValue().length() == 0);
}

void report(const FIXWalker::Findings& findings, KXFinding finding, std::u16string_view tag = {}) {
    report(findings.validator, findings.file, finding, tag);
}

template <typename Char>
void reportTag(const FIXWalker::Findings& findings, KXFinding finding,
               std::basic_string_view<Char> tag) {
    report(findings.validator, findings.file, finding, tag);
}

// A CheckSum field against the sum of its message: three characters, equal to the sum
// modulo 256 when read as a number.
template <typename Char>
void checkCheckSum(const FIXWalker::Findings& findings,
                   const typename FieldCursor<Char>::Field& field, int64_t sum) {
    if (field.valueLength != 3) report(findings, KXFinding::CheckSumLength);
    if (leadingDecimal(field.value) != sum % 256) report(findings, KXFinding::CheckSum);
}

}  // namespace

BATCHERR FIXWalker::walkFile(KXFIXDoc& doc, const SchemaIndex& schema, const Findings& findings,
                             int64_t& checkTotal) {
    if (doc.unitSize() == 1) {
        FieldCursor<char> cursor(doc, doc.separator());
        const BATCHERR result = walkFile(cursor, schema, findings);
        checkTotal = cursor.takeSum();
        return result;
    }
    FieldCursor<char16_t> cursor(doc, doc.separator());
    const BATCHERR result = walkFile(cursor, schema, findings);
    checkTotal = cursor.takeSum();
    return result;
}

void FIXWalker::walkGroup(KXFIXDoc& doc, const FIXFieldList* fields, int repetitions,
                          const Findings& findings, int64_t& checkTotal) {
    if (doc.unitSize() == 1) {
        FieldCursor<char> cursor(doc, doc.separator());
        walkGroup(cursor, fields, repetitions, findings);
        checkTotal += cursor.takeSum();
        return;
    }
    FieldCursor<char16_t> cursor(doc, doc.separator());
    walkGroup(cursor, fields, repetitions, findings);
    checkTotal += cursor.takeSum();
}

template <typename Char>
BATCHERR FIXWalker::walkFile(FieldCursor<Char>& cursor, const SchemaIndex& schema,
                             const Findings& findings) {
    seen_.start(schema.numberCount());
    int32_t place = 0;
    for (;;) {
        const auto& field = cursor.current();
        // An empty tag (the end of the data, or a field that begins with "=") ends the walk.
        if (field.tag.empty()) break;
        if (++place <= 3) {
            const std::optional<KXFinding> wrong = headerFinding(place, field.number);
            if (wrong) {
                report(findings, *wrong);
                return BATCH_CHECK_FAILED;
            }
        }
        const FIXField* definition = schema.find(field.tag, field.number);
        if (definition == nullptr) {
            reportTag(findings, KXFinding::UnknownTag, field.tag);
            return BATCH_CHECK_FAILED;
        }
        seen_.mark(field.tag, field.number);
        // A message's sum runs from its BeginString to its CheckSum, which it leaves out.
        const bool isCheckSum = field.number == kCheckSum;
        if (field.number == kBeginString) cursor.takeSum();
        if (isCheckSum) checkCheckSum<Char>(findings, field, cursor.takeSum());
        if (!admits<Char>(*definition, field))
            report(findings, KXFinding::ValueMismatch, definition->getTag().view());
        const bool isGroup = definition->getIsField() == 0;
        const int repetitions = isGroup ? repetitionCount(field.value) : 0;
        cursor.advance();
        if (isCheckSum) cursor.takeSum();
        if (isGroup) walkGroup(cursor, definition->getChildren(), repetitions, findings);
    }
    reportMissingRequired(schema, findings);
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
        if (!member.hasKey(field.tag, field.number)) {
            if (member.getRequirement() == Required)
                report(findings, KXFinding::FieldMissing, member.getTag().view());
            continue;
        }
        level.readAny = true;
        if (!admits<Char>(member, field))
            report(findings, KXFinding::ValueMismatch, member.getTag().view());
        const int count = member.getIsField() == 0 ? repetitionCount(field.value) : 0;
        cursor.advance();
        if (count > 0) levels_.push_back({member.getChildren(), count, 1, false});
    }
    levels_.clear();
}

void FIXWalker::reportMissingRequired(const SchemaIndex& schema, const Findings& findings) const {
    for (const FIXField* definition : schema.required())
        if (!seen_.seen(definition->key(), definition->number()))
            report(findings, KXFinding::FieldMissing, definition->getTag().view());
}
