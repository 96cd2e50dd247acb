// The model of the schema a validator loaded last, kept for the next call while every file
// its parse read is unchanged.
//
// A call still answers for the files as they are now: each is looked at (identity, size,
// change times) on every call, and read and hashed again when a change could hide within
// the file system's time precision, as build tools do. Anything else (a file the parse
// could not record, one that changed while it was read) is loaded afresh each time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kxutil/kxwstring.h"
#include "schema/fixkxschemaspec.h"
#include "schema/schemaindex.h"

class SchemaCache {
  public:
    SchemaCache() = default;
    // Validators share nothing: a copy starts empty.
    SchemaCache(const SchemaCache&) {}
    SchemaCache& operator=(const SchemaCache&) {
        clear();
        return *this;
    }

    // The schema at path, loaded or kept; its parser's diagnostics are written to the log
    // either way. Null when it did not load.
    const SchemaIndex* load(const KXWString& path);
    void clear() { last_.reset(); }

  private:
    struct Loaded {
        KXWString path;
        FIXKXSchemaSpec handler;  // owns the model
        std::unique_ptr<SchemaIndex> index;
        // For each file read, when its content was last known to be what the model was made
        // of: the start of the load, or of a later reading that found it alike.
        std::vector<int64_t> knownSince;
        bool reusable = false;
    };
    static std::unique_ptr<Loaded> loadAfresh(const KXWString& path);
    bool stillCurrent();

    std::unique_ptr<Loaded> last_;
};
