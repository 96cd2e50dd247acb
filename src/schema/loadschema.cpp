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

bool loadSchema(FIXKXSchemaSpec& handler, const char* path) {
    handler.errorFlag = false;
    handler.validator = new xercesc::DTDValidator();
    bool result = true;
    bool outOfMemory = false;
    BudgetedMemory memory(handler.budget);
    {
        SchemaParser parser(handler, handler.validator, &memory);
        parser.setDocumentHandler(&handler);
        parser.setErrorHandler(&handler);
        parser.setXMLEntityResolver(&handler);
        xercesc::SecurityManager security;
        security.setEntityExpansionLimit(kEntityExpansionLimit);
        parser.setSecurityManager(&security);
        xercesc::XMLPScanToken token;
        KXWString widePath;
        widePath.Assign(path, KX_CSET_DEFAULT, -1);
        const std::unique_ptr<FPInputSource> source(
            new FPInputSource(widePath, &handler.readFiles));
        try {
            if (parser.parseFirst(*source, token)) {
                while (parser.parseNext(token)) {
                }
            } else {
                result = false;
            }
        } catch (const xercesc::OutOfMemoryException&) {
            // The parser's memory is charged to the budget: past it, the schema is refused.
            if (handler.budget.exceeded()) {
                handler.refuse(SchemaBudget::refusal());
            } else {
                outOfMemory = true;
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (...) {
            handler.errorFlag = true;
        }
        handler.validator = nullptr;
    }
    // Thrown only once the parser is gone, so that what it held is let go first.
    if (outOfMemory) throw std::bad_alloc();
    return result && !handler.errorFlag;
}
