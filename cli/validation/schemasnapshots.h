// Each schema file a run uses, read once and presented to the validators from memory under
// its own name. A validator keeps its model while the schema it reads is unchanged; a
// snapshot is fixed, so a validator asks again only when the publications change (once a
// file, as each file's source is published), and answers from memory, where the file
// system would answer a system call. A schema edited while a run goes on counts from the
// next run.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kxutil/kxbytesource.h"

class SchemaSnapshots {
  public:
    SchemaSnapshots();
    SchemaSnapshots(const SchemaSnapshots&) = delete;
    SchemaSnapshots& operator=(const SchemaSnapshots&) = delete;
    ~SchemaSnapshots();

    // Reads the file at path and presents it, the first time the path is asked for; a file
    // that cannot be read is left to the validator to find so.
    void present(const std::string& path);

  private:
    class Snapshot;

    std::mutex mutex_;  // workers ask from their own threads
    std::map<std::string, std::unique_ptr<Snapshot>> byPath_;
};
