#include "schema/loadschema.h"

#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/validators/DTD/DTDValidator.hpp>

#include <memory>
#include <new>

#include "kxutil/kxwstring.h"
#include "schema/budgetedmemory.h"
#include "xmlisrc/fpinputsource.h"

namespace {

// Bounds the number of entity expansions ("billion laughs"); a schema needs few. Their
// size is bounded by the handler's budget.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

// The parser, telling the handler of each entity it expands in content, which the SAX
// interface does not.
class SchemaParser : public xercesc::SAXParser {
  public:
    SchemaParser(FIXKXSchemaSpec& handler, xercesc::XMLValidator* validator,
                 xercesc::MemoryManager* memory)
        : xercesc::SAXParser(validator, memory, nullptr), handler_(handler) {}

    void startEntityReference(const xercesc::XMLEntityDecl& entity) override {
        handler_.entityExpanded(entity);
        xercesc::SAXParser::startEntityReference(entity);
    }

  private:
    FIXKXSchemaSpec& handler_;
};

}  // namespace

// Parses to the end; past the budget, refuses the schema while the parser still tells where.
bool parse(SchemaParser& parser, FPInputSource& source, FIXKXSchemaSpec& handler) {
    xercesc::XMLPScanToken token;
    try {
        if (!parser.parseFirst(source, token)) return false;
        while (parser.parseNext(token)) {
        }
    } catch (const xercesc::OutOfMemoryException&) {
        if (!handler.overBudget()) throw;
        handler.refuseOverBudget();
    }
    return true;
}

bool loadSchema(FIXKXSchemaSpec& handler, const char* path) {
    handler.errorFlag = false;
    bool result = true;
    bool outOfMemory = false;
    KXWString widePath;
    widePath.Assign(path, KX_CSET_DEFAULT, -1);
    const std::unique_ptr<FPInputSource> source(new FPInputSource(widePath, &handler.readFiles));
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    BudgetedMemory memory(handler.budget);  // outlives the parser
    try {
        // From the parser's memory too, so that a parser that cannot be made leaks nothing.
        handler.validator = new (&memory) xercesc::DTDValidator();
        SchemaParser parser(handler, handler.validator, &memory);
        parser.setDocumentHandler(&handler);
        parser.setErrorHandler(&handler);
        parser.setXMLEntityResolver(&handler);
        parser.setSecurityManager(&security);
        result = parse(parser, *source, handler);
    } catch (const xercesc::OutOfMemoryException&) {
        outOfMemory = true;
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (...) {
        handler.errorFlag = true;
    }
    handler.validator = nullptr;
    while (!handler.readFiles.open.empty()) delete handler.readFiles.open.back();
    // Thrown only once the parser is gone, so that what it held is let go first.
    if (outOfMemory) throw std::bad_alloc();
    return result && !handler.errorFlag;
}
