// The FIX validator the plug-in hands to the host.
#pragma once

#include <cstdint>

#include "fixprsr/kxfixdoc.h"
#include "fixprsr/walker.h"
#include "kxapi/kxvalidator.h"
#include "kxutil/kxwstring.h"
#include "kxvfixexport.h"
#include "schema/fixfield.h"
#include "schema/schemacache.h"

class FIXFieldList;

class KXVFIX_API KXFIXValidator : public KXValidator {
  public:
    KXFIXValidator();
    KXFIXValidator(const KXFIXValidator& other);
    KXFIXValidator& operator=(const KXFIXValidator& other);
    ~KXFIXValidator() override;

    BATCHERR Validate(const KXConnTarget& target) override;
    int OptionDefCount() const override;
    const KXOptionDef* const* GetOptionDefs() const override;

    // Out of line, as every member, so that the library exports them all.
    void SchemaFile(const char16_t* path);
    const char16_t* SchemaFile() const;
    void Unicode(bool on);
    bool Unicode() const;

  private:
    // The checks, carried out by the walker.
    BATCHERR parseFIXFile(FIXFieldMap& fieldMap, KXFIXDoc& doc, int64_t& checkTotal);
    BATCHERR parseGroup(FIXFieldList* fields, KXFIXDoc& doc, int repetitions, int64_t& checkTotal);
    BATCHERR checkValidField(const KXWString& pattern, const KXWString& value);
    bool isLike(const KXWString& value, const KXWString& pattern);

    BATCHERR validateSource(const KXConnTarget& target);
    FIXWalker::Findings findings();

    // Kept from one source to the next, so that a walk allocates nothing and a schema is
    // read only when it changed.
    FIXWalker walker;
    SchemaCache schemas;

    bool xmlReady = true;
    KXWString xmlInitError;
    KXFIXDoc fixDoc;
    KXWString sourceName;
    KXString sourceNameFrom;  // the target's name that sourceName was converted from
    KXWString schemaFile;
    bool unicode = false;
};
