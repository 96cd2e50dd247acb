#include <cstring>

#include "fix/kxfixvalidator.h"
#include "fixprsr/report.h"

namespace {

bool sameBytes(const KXString& a, const KXString& b) {
    return a.length() == b.length() &&
           std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(a.length())) == 0;
}

}  // namespace

// Results, not exceptions, cross into the host: running out of memory anywhere in a
// validation is reported as such, with everything the call held let go.
BATCHERR KXFIXValidator::Validate(const KXConnTarget& target) {
    try {
        return validateSource(target);
    } catch (...) {
        fixDoc.close(false);
        schemas.clear();
        try {
            report(*this, sourceName, KXFinding::OutOfMemory);
        } catch (...) {
        }
        return BATCH_NOT_PERFORMED;
    }
}

BATCHERR KXFIXValidator::validateSource(const KXConnTarget& target) {
    // A host validating message by message names the same source at every call.
    if (!sameBytes(target.name, sourceNameFrom)) {
        sourceName.Assign(target.name, KX_CSET_DEFAULT);
        sourceNameFrom = target.name;
    }
    const auto refuse = [this](KXFinding finding, const KXWString& file,
                               std::u16string_view detail = {}) {
        report(*this, file, finding, detail);
        return BATCH_NOT_PERFORMED;
    };
    if (schemaFile.length() == 0) return refuse(KXFinding::NoSchema, KXWString(u"?"));
    if (!xmlReady) return refuse(KXFinding::XmlInitFailed, schemaFile, xmlInitError.view());
    // Loaded afresh, or kept from the last call while its files are unchanged.
    const SchemaIndex* schema = schemas.load(schemaFile);
    if (schema == nullptr) return refuse(KXFinding::BadSchema, schemaFile);

    if (fixDoc.openfile(sourceName.c_str(), "rbu", unicode ? KX_CSET_UTF16 : KX_CSET_BYTE) == -1)
        return refuse(KXFinding::CannotOpen, sourceName);
    if (!fixDoc.isFIXFile()) {
        fixDoc.close(false);
        return refuse(KXFinding::NotFix, sourceName);
    }
    int64_t checkTotal = 0;
    const BATCHERR result = walker.walkFile(fixDoc, *schema, findings(), checkTotal);
    // The buffer serves the next call: a host validating message by message calls often.
    fixDoc.close(true);
    return result;
}
