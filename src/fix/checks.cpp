#include "fix/kxfixvalidator.h"
#include "schema/schemaindex.h"
#include "schema/valuepattern.h"

BATCHERR KXFIXValidator::parseFIXFile(FIXFieldMap& fieldMap, KXFIXDoc& doc, int64_t& checkTotal) {
    const SchemaIndex schema(fieldMap);
    return walker.walkFile(doc, schema, findings(), checkTotal);
}

BATCHERR KXFIXValidator::parseGroup(FIXFieldList* fields, KXFIXDoc& doc, int repetitions,
                                    int64_t& checkTotal) {
    walker.walkGroup(doc, fields, repetitions, findings(), checkTotal);
    return BATCH_OK;
}

BATCHERR KXFIXValidator::checkValidField(const KXWString& pattern, const KXWString& value) {
    return isLike(value, pattern) ? BATCH_OK : BATCH_CHECK_FAILED;
}

// The walk matches against each definition's pattern, split once when the schema was
// read; this answers the same for any pattern.
bool KXFIXValidator::isLike(const KXWString& value, const KXWString& pattern) {
    ValuePattern alternatives;
    alternatives.assign(pattern.view());
    return alternatives.matches(value.view());
}
