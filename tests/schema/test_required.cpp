// A group defined inside another group is never reported missing at the end of a source,
// whatever shape its parents have: the schema reader knows the nesting.
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <string>

#include "schema/loadschema.h"
#include "schema/schemaindex.h"
#include "testutil.h"

namespace {

struct XercesEnv : ::testing::Environment {
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
};
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new XercesEnv);

TEST(RequiredCheck, PassesOverEveryGroupDefinedInAnother) {
    const std::string nested =
        "<Group><Field><Tag>77</Tag><Requirement>R</Requirement></Field>"
        "<Sequence><Field><Tag>76</Tag></Field></Sequence></Group>";
    const std::string shapes[] = {
        // The parent defined again later without it.
        "<Group><Field><Tag>100</Tag></Field><Sequence>" + nested + "</Sequence></Group>"
        "<Group><Field><Tag>100</Tag></Field><Sequence><Field><Tag>101</Tag></Field>"
        "</Sequence></Group>",
        // A parent without a counter field, its Sequence first.
        "<Group><Sequence>" + nested + "</Sequence></Group>",
        // The nested group first in its parent, whose Tag stands directly in its header.
        "<Group><Tag>100</Tag><Sequence>" + nested + "</Sequence></Group>",
    };
    for (const std::string& shape : shapes) {
        SCOPED_TRACE(shape);
        const testutil::TempFile file(
            "<S><Transaction><Field><Tag>8</Tag><Requirement>R</Requirement></Field>" + shape +
                "</Transaction></S>",
            ".xml");
        FIXKXSchemaSpec spec;
        ASSERT_TRUE(loadSchema(spec, file.c_str()));
        const SchemaIndex index(spec.getFieldMap());
        ASSERT_EQ(index.required().size(), 1u);  // 8 alone
        EXPECT_EQ(std::u16string(index.required()[0].definition->getTag().c_str()), u"8");
    }
}

}  // namespace
