// A schema converted in the process and handed to the plug-in from memory.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "dictionary.h"
#include "memoryschema.h"
#include "paths.h"
#include "plugin.h"
#include "schemawriter.h"
#include "testutil.h"
#include "validators.h"

namespace {

// A dictionary whose order message may carry the user-defined field 5001 when declared.
std::string dictionary(bool declaresCustomField) {
    const std::string custom = declaresCustomField ? "<field name='MyField' required='N'/>" : "";
    return "<fix major='4' minor='4'><header><field name='BeginString' required='Y'/>"
           "<field name='BodyLength' required='Y'/><field name='MsgType' required='Y'/>"
           "</header><messages><message name='Order' msgtype='D' msgcat='app'>"
           "<field name='ClOrdID' required='Y'/>" +
           custom +
           "</message></messages><trailer><field name='CheckSum' required='Y'/></trailer>"
           "<components/><fields><field number='8' name='BeginString' type='STRING'/>"
           "<field number='9' name='BodyLength' type='LENGTH'/>"
           "<field number='10' name='CheckSum' type='STRING'/>"
           "<field number='11' name='ClOrdID' type='STRING'/>"
           "<field number='35' name='MsgType' type='STRING'><value enum='D'/></field>"
           "<field number='5001' name='MyField' type='STRING'/></fields></fix>";
}

std::string schemaText(bool declaresCustomField) {
    const testutil::TempFile file(dictionary(declaresCustomField), ".xml");
    std::string error;
    const auto dict = kxdict::loadDictionary(file.path(), error);
    if (!dict) return error;
    return kxdict::schemaFor(*dict, nullptr).text;
}

// The validator's result for the message against the schema at path, and its findings.
std::pair<int32_t, int32_t> validate(const std::string& schemaPath, const std::string& message) {
    const Plugin plugin(defaultPluginPath());
    const Plugin::ValidatorPtr validator = plugin.newValidator();
    if (!validator) return {-1, -1};
    applyOptions(*validator, {{"SchemaFile", schemaPath}});
    const testutil::TempFile file(testutil::fix(message), ".fix");
    KXConnTarget target;
    target.name = KXString(file.c_str());
    const int32_t result = validator->Validate(target);
    return {result, validator->errorCount()};
}

TEST(MemorySchema, PluginValidatesAgainstIt) {
    const std::string message = "8=FIX.4.4|9=21|35=D|11=A1|5001=mine|10=164|";
    const MemorySchema declaring(schemaText(true));
    ASSERT_EQ(declaring.error(), "");
    EXPECT_EQ(validate(declaring.path(), message), std::make_pair(int32_t{BATCH_OK}, int32_t{0}));
    const MemorySchema lacking(schemaText(false));
    ASSERT_EQ(lacking.error(), "");
    const auto [result, count] = validate(lacking.path(), message);
    EXPECT_EQ(result, BATCH_CHECK_FAILED);
    EXPECT_GT(count, 0);
}

TEST(MemorySchema, HoldsTheTextWhileItLives) {
    std::string path;
    {
        const MemorySchema schema("<Specification/>");
        path = schema.path();
        std::ostringstream read;
        read << std::ifstream(path, std::ios::binary).rdbuf();
        EXPECT_EQ(read.str(), "<Specification/>");
    }
    EXPECT_FALSE(std::ifstream(path).is_open());
}

}  // namespace
