// The checks of a source against a schema: the walk of its fields at the top level and of
// the repetitions of its groups. A walker keeps its working storage from one source to the
// next, so a validator holds one and walks every source with it.
#pragma once

#include <cstdint>
#include <vector>

#include "fixprsr/kxfixdoc.h"
#include "fixprsr/seentags.h"
#include "kxapi/kxvalidator.h"
#include "kxutil/kxwstring.h"
#include "schema/fixfieldlist.h"
#include "schema/schemaindex.h"

template <typename Char>
class FieldCursor;

class FIXWalker {
  public:
    // Where findings go: the validator's errors, naming the source file.
    struct Findings {
        KXValidator& validator;
        const KXWString& file;
    };

    // Walks the source from the reader's position to its end and checks that every
    // required definition occurred: BATCH_OK, or BATCH_CHECK_FAILED when it stopped at a
    // structural error. checkTotal is left with the sum since the last CheckSum.
    BATCHERR walkFile(KXFIXDoc& doc, const SchemaIndex& schema, const Findings& findings,
                      int64_t& checkTotal);
    // Walks `repetitions` repetitions of a group whose list is `fields` (entry 0, its
    // counter, is never visited) from the reader's position; adds the sum of what it read
    // to checkTotal.
    void walkGroup(KXFIXDoc& doc, const FIXFieldList* fields, int repetitions,
                   const Findings& findings, int64_t& checkTotal);

  private:
    // One open group of a walk: kept on the heap, not the call stack, so that deeply
    // nested groups cannot overflow it.
    struct Level {
        const FIXFieldList* fields;
        int repetitions;  // still to walk, the current one included
        int32_t member;   // next member to try in the current repetition
        bool readAny;     // whether the current repetition consumed a field
    };

    template <typename Char>
    BATCHERR walkFile(FieldCursor<Char>& cursor, const SchemaIndex& schema,
                      const Findings& findings);
    template <typename Char>
    void walkGroup(FieldCursor<Char>& cursor, const FIXFieldList* fields, int repetitions,
                   const Findings& findings);

    std::vector<Level> levels_;
    SeenTags seen_;
};
