// Reads a schema specification document, as the XML parser's SAX handler, into the schema
// model, and logs the parser's diagnostics.
#pragma once

#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <cstdint>
#include <vector>

#include "kxutil/kxwstring.h"
#include "schema/fixfield.h"
#include "schema/fixfieldlist.h"
#include "schema/schemabudget.h"
#include "xmlisrc/readfiles.h"

XERCES_CPP_NAMESPACE_BEGIN
class DTDValidator;
class Locator;
class XMLEntityDecl;
XERCES_CPP_NAMESPACE_END

class FIXKXSchemaSpec : public xercesc::HandlerBase, public xercesc::XMLEntityResolver {
  public:
    FIXKXSchemaSpec() = default;
    FIXKXSchemaSpec(const FIXKXSchemaSpec&) = delete;
    FIXKXSchemaSpec& operator=(const FIXKXSchemaSpec&) = delete;
    ~FIXKXSchemaSpec() override;

    // A relative system id is taken from the entity that declares it (the parser's base),
    // not from where it is referenced; see the definition.
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
    using xercesc::HandlerBase::resolveEntity;  // the SAX form, which resolves nothing
    void characters(const XMLCh* chars, XMLSize_t length) override;
    void endElement(const XMLCh* name) override;
    void setDocumentLocator(const xercesc::Locator* locator) override;
    void startElement(const XMLCh* name, xercesc::AttributeList& attributes) override;
    void warning(const xercesc::SAXParseException& e) override;
    void error(const xercesc::SAXParseException& e) override;
    void fatalError(const xercesc::SAXParseException& e) override;

    // Element events: 0 Field start, 1 Tag end, 2 Name end, 3 Format end, 4 Requirement
    // end, 5 Value end, 6 Field end, 9 Group start, 10 Group end; others do nothing.
    void handleElement(int code);
    // "R", "O" and "C"; every other text is optional.
    static int requirementCode(const KXWString& text);

    FIXFieldMap& getFieldMap() { return fieldMap; }
    const FIXFieldMap& getFieldMap() const { return fieldMap; }
    // Writes again every diagnostic the load wrote, in order.
    void writeDiagnostics() const;
    // The files the load read.
    const FileReads& getReadFiles() const { return readFiles; }
    // What the load took of its budget, at most.
    int64_t getPeakCharge() const { return budget.peak(); }
    // Whether the load passed its budget, which the parser's memory is charged to as well;
    // the parser then stops with its OutOfMemoryException, and this logs the refusal at its
    // position.
    bool overBudget() const { return budget.exceeded(); }
    void refuseOverBudget() { refuse(SchemaBudget::refusal()); }
    // Each expansion of an entity in content is charged to the budget as its text; the
    // parser tells of them.
    void entityExpanded(const xercesc::XMLEntityDecl& entity);

  private:
    friend bool loadSchema(FIXKXSchemaSpec& handler, const char* path);

    // A diagnostic written to the log, kept to be written again.
    struct Diagnostic {
        int32_t level;
        const char* format;
        int32_t line;
        int32_t column;
        KXWString systemId;
        KXWString message;
        void write() const;
    };
    void logDiagnostic(int32_t level, const char* format, int32_t line, int32_t column,
                       const XMLCh* systemId, const XMLCh* message);
    void logException(int32_t level, const char* format, const xercesc::SAXParseException& e);

    // A fatal diagnostic of the reader's own, at the parser's position; fails the load.
    void refuse(const char16_t* message);
    [[noreturn]] void refuseNesting();
    // Charges bytes to the budget; past it, refuses the schema and ends the parse.
    void charge(size_t bytes);
    void applyTag();
    void applyRequirement();
    void beginGroup();
    void endField();
    // Hands node to its owning list; false (and the node destroyed) when it cannot be.
    bool place(FIXField* node, bool isFieldNode);
    KXWString bracketPath() const;
    bool inGroupHeader() const { return groupDepth > sequenceDepth && groupStack.getCount() > 0; }

    int32_t fieldDepth = 0;
    int32_t groupDepth = 0;
    int32_t sequenceDepth = 0;
    int32_t nextOrdinal = 0;
    xercesc::DTDValidator* validator = nullptr;
    bool errorFlag = false;
    KXWString elementName;
    KXWString text;
    FIXField* currentField = nullptr;
    // Fields begun and not yet ended, innermost last; owned here until placed, so that a
    // Field inside a Field or a parse that stopped inside one cannot leak or double-own.
    std::vector<FIXField*> openFields;
    FIXFieldList topLevelFields;
    FIXFieldList groupStack;  // refers only: never destroys its entries
    FIXFieldMap fieldMap;
    const xercesc::Locator* locator = nullptr;
    std::vector<Diagnostic> diagnostics;
    FileReads readFiles;
    SchemaBudget budget{readFiles};
};
