// The model of the schema a validator loaded last, kept for the next call while every file
// its parse read is unchanged.
//
// A call still answers for the files as they are now: each is looked at (identity, size,
// change times) on every call, and read and hashed again when a change could hide within
// the file system's time precision, as build tools do. Files that are all fixed published
// sources are looked at again only once the host's publications have changed. Anything else (a file
// the parse could not record, one that changed while it was read) is loaded afresh each time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kxutil/kxfilestat.h"
#include "kxutil/kxwstring.h"
#include "schema/fixkxschemaspec.h"
#include "schema/schemaindex.h"

// What a file's stat tells of it against the stat recorded when its content was known
// (knownSince, in nanoseconds since 1970): a file that looks the same may still have
// changed when its times lie within the file systems' coarsest precision of that moment.
enum class StatVerdict { Changed, Unchanged, Unsure };
StatVerdict judgeStat(const KXFileStat& recorded, const KXFileStat& now, int64_t knownSince);
// Whether the file is still as it was read, reading it again when its stat is unsure; a
// file found alike that way is known from then on, and knownSince moves there.
bool stillAsRead(const FileRead& file, int64_t& knownSince);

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
    // How many times a schema was parsed, for measurements and tests.
    uint32_t parses() const { return parses_; }

  private:
    struct Loaded {
        KXWString path;
        FIXKXSchemaSpec handler;  // owns the model
        std::unique_ptr<SchemaIndex> index;
        // For each file read, when its content was last known to be what the model was made
        // of: the start of the load, or of a later reading that found it alike.
        std::vector<int64_t> knownSince;
        bool reusable = false;
        // The publications (KXSources::generation) under which every file was last found
        // a fixed source: unset while any is not.
        std::optional<uint64_t> fixedAt;
    };
    std::unique_ptr<Loaded> loadAfresh(const KXWString& path);
    bool stillCurrent();

    std::unique_ptr<Loaded> last_;
    uint32_t parses_ = 0;
};
