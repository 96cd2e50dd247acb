// The conversion of dictionaries into a schema: merged groups, values, names and the
// dictionaries it refuses. The bundled dictionaries are converted and compared byte for byte
// by the dict2schema tests, which hold most of groups shared by several parents and of the
// session layer's part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary.h"
#include "schemawriter.h"
#include "testutil.h"

namespace {

// Fields shared by every test dictionary. Tags 70–72 are the count tags of groups NoX, NoY and
// NoZ. Odd repeats the value a&b and holds characters XML must escape, Piped holds '|', the
// character the schema joins values with, and ExecInst has a multiple-value type.
const char* const kFields =
    "<fields><field number='8' name='BeginString' type='STRING'/>"
    "<field number='1' name='A' type='STRING'/><field number='2' name='B' type='STRING'/>"
    "<field number='3' name='C' type='STRING'/><field number='70' name='NoX' type='NUMINGROUP'/>"
    "<field number='71' name='NoY' type='NUMINGROUP'/>"
    "<field number='72' name='NoZ' type='NUMINGROUP'/>"
    "<field number='6' name='Odd' type='CHAR'><value enum='a&amp;b'/><value enum='&lt;'/>"
    "<value enum='a&amp;b'/><value enum='%\"'/></field>"
    "<field number='7' name='Piped' type='CHAR'><value enum='x|y'/></field>"
    "<field number='18' name='ExecInst' type='MULTIPLEVALUESTRING'><value enum='1'/>"
    "<value enum='2'/></field></fields>";

// The default header requires BeginString. Passing an empty header leaves the dictionary without
// one, which the last refused row relies on.
std::string dictionary(const std::string& messages, const std::string& components = "",
                       const std::string& header = "<field name='BeginString' required='Y'/>") {
    return "<fix type='FIX' major='4' minor='4'><header>" + header + "</header><messages>" +
           messages + "</messages><trailer/><components>" + components + "</components>" + kFields +
           "</fix>";
}

// The name is used as the message's msgtype too.
std::string msg(const std::string& body, const std::string& name = "M") {
    return "<message name='" + name + "' msgtype='" + name + "'>" + body + "</message>";
}

// Groups are optional and are counted by NoX unless another name is given.
std::string group(const std::string& body, const std::string& name = "NoX") {
    return "<group name='" + name + "' required='N'>" + body + "</group>";
}

std::string field(const std::string& name, char required = 'N') {
    return "<field name='" + name + "' required='" + required + "'/>";
}

// The schema of an application dictionary alone, or why it was refused.
kxdict::SchemaText convert(const std::string& xml) {
    // The dictionary is written to a temporary .xml file because loadDictionary reads from a path.
    const testutil::TempFile file(xml, ".xml");
    // A refused load fills only the error, so the returned text stays empty, as
    // BrokenDictionariesRefused expects.
    kxdict::SchemaText refused;
    const auto dictionary = kxdict::loadDictionary(file.path(), refused.error);
    return dictionary ? kxdict::schemaFor(*dictionary, nullptr) : refused;
}

// The Transaction's lines after BeginString's.
std::string body(const std::string& schema) {
    // The body starts on the line after the one holding tag 8 and ends before the Transaction's
    // closing tag at two spaces of indentation.
    const std::size_t start = schema.find('\n', schema.find("<Tag>8</Tag>")) + 1;
    return schema.substr(start, schema.find("  </Transaction>") - start);
}

// The first row merges A,B with B,A: the order A,B,A is kept, the repeat is a bare tag, and only
// B, required in both messages, is marked R. In the second row NoX, used as a plain field, becomes
// its group. In the third row the duplicate a&b is dropped and Piped warns. In the fourth row the
// component Q is used by no message, yet its fields still appear.
TEST(SchemaWriter, TransactionOfEachShape) {
    // Warnings default to none, so each row without the fourth member expects none.
    const struct {
        const char* name;
        std::string xml;
        std::string expected;
        std::vector<std::string> warnings = {};
    } rows[] = {
        {"orders that disagree: a member twice, optional at both places",
         dictionary(msg(group(field("A") + field("B", 'Y')), "M1") +
                    msg(group(field("B", 'Y') + field("A", 'Y')), "M2")),
         "    <Group>\n      <Field><Tag>70</Tag><Name>NoX</Name></Field>\n      <Sequence>\n"
         "        <Field><Tag>1</Tag><Name>A</Name></Field>\n"
         "        <Field><Tag>2</Tag><Name>B</Name><Requirement>R</Requirement></Field>\n"
         "        <Field><Tag>1</Tag></Field>\n      </Sequence>\n    </Group>\n"},
        {"a tag that counts a group is only that group, its first member required",
         dictionary(msg(field("NoX"), "M1") + msg(group(field("A")), "M2")),
         "    <Group>\n      <Field><Tag>70</Tag><Name>NoX</Name></Field>\n      <Sequence>\n"
         "        <Field><Tag>1</Tag><Name>A</Name><Requirement>R</Requirement></Field>\n"
         "      </Sequence>\n    </Group>\n"},
        {"values joined and escaped, repeats dropped; none for a multiple-value type or '|'",
         dictionary(msg(field("Odd") + field("Piped") + field("ExecInst"))),
         "    <Field><Tag>6</Tag><Name>Odd</Name><Value>a&amp;b|&lt;|%\"</Value></Field>\n"
         "    <Field><Tag>7</Tag><Name>Piped</Name></Field>\n"
         "    <Field><Tag>18</Tag><Name>ExecInst</Name></Field>\n",
         {"Piped has a value that no pattern can express; its values are not checked"}},
        {"components' fields are top-level fields, used or not",
         dictionary(msg("<component name='P' required='Y'/>"),
                    "<component name='P'>" + field("A", 'Y') +
                        "</component>"
                        "<component name='Q'>" +
                        field("C") + group(field("B")) + "</component>"),
         "    <Field><Tag>1</Tag><Name>A</Name></Field>\n"
         "    <Field><Tag>3</Tag><Name>C</Name></Field>\n"
         "    <Group>\n      <Field><Tag>70</Tag><Name>NoX</Name></Field>\n      <Sequence>\n"
         "        <Field><Tag>2</Tag><Name>B</Name><Requirement>R</Requirement></Field>\n"
         "      </Sequence>\n    </Group>\n"},
    };
    for (const auto& row : rows) {
        const kxdict::SchemaText schema = convert(row.xml);
        EXPECT_EQ(schema.error, "") << row.name;
        EXPECT_EQ(body(schema.text), row.expected) << row.name;
        // The warnings are compared as a whole vector, so their order and count must match.
        EXPECT_EQ(schema.warnings, row.warnings) << row.name;
    }
}

// A group in several parents is declared once, as an entity whose literal takes "%" and '"'
// as references; the bundled schemas hold the rest (dict2schema tests).
TEST(SchemaWriter, GroupInSeveralParentsDeclaredOnce) {
    // NoZ sits inside both NoX and NoY, which gives it two parents.
    const std::string nested = group(field("Odd") + field("C"), "NoZ");
    const kxdict::SchemaText schema =
        convert(dictionary(msg(group(field("A") + nested) + group(field("B") + nested, "NoY"))));
    // The entity is named after NoZ's count tag, 72. Inside its quoted literal, % and " are
    // written as &#37; and &#34;, whereas the third row of TransactionOfEachShape keeps them raw.
    EXPECT_NE(schema.text.find("<!DOCTYPE Specification [\n<!ENTITY G.72 \"<Sequence>\n  <Field>"
                               "<Tag>6</Tag><Name>Odd</Name><Requirement>R</Requirement><Value>"
                               "a&amp;b|&lt;|&#37;&#34;</Value></Field>\n  <Field><Tag>3</Tag>"
                               "<Name>C</Name></Field>\n</Sequence>\">\n]>\n"),
              std::string::npos);
}

// The rows are: an unknown field name, a component that holds itself, a group holding component P
// whose group NoX puts NoX inside NoX, a cycle that appears only after merging, and a header
// without BeginString.
TEST(SchemaWriter, BrokenDictionariesRefused) {
    const std::string rows[] = {
        dictionary(msg(field("Nope"))),
        dictionary(msg("<component name='P'/>"),
                   "<component name='P'><component name='P'/></component>"),
        dictionary(msg(group("<component name='P'/>")),
                   "<component name='P'>" + group(field("A")) + "</component>"),
        // Each nesting alone is fine; merged, NoX holds NoY holds NoX.
        dictionary(msg(group(group(field("A"), "NoY")), "M1") +
                   msg(group(group(field("B"), "NoX"), "NoY"), "M2")),
        dictionary(msg(field("A")), "", ""),  // no BeginString: an application layer alone
    };
    for (const std::string& xml : rows) {
        const kxdict::SchemaText schema = convert(xml);
        // A refusal must give a reason and no schema text.
        EXPECT_NE(schema.error, "") << xml;
        EXPECT_EQ(schema.text, "") << xml;
    }
}

}  // namespace
