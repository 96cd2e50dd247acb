// loadDictionary: the XML is read with SAX into a small tree of elements that keeps each
// one's line and column, then the tree is turned into the model.
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <mutex>

#include "dictionary.h"

namespace kxdict {
namespace {

// Bounds the work entity expansion may cause; a dictionary needs none.
constexpr XMLSize_t kEntityExpansionLimit = 10000;
// Bounds the work a hostile dictionary may cause: components nested deeper than any real
// one, or including each other so often that expanding them would never end.
constexpr std::size_t kMaxNesting = 64;
// kMaxNesting bounds one chain of nested expansions; this bounds the total number of children
// visited in the whole build. Components are counted again each time they are included, and the
// header, trailer, messages and standalone components all count together.
constexpr std::size_t kMaxExpandedMembers = 5000000;

// One XML element as read: its qualified name, its attributes in document order, and its children
// as indices into the same flat vector, so the tree holds no pointers.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::size_t> children;
    // The position the SAX locator reported at the element's start event. It stays 0 when no
    // locator was set, and loadDictionary then prints the message without a position.
    std::uint64_t line = 0, column = 0;

    // Linear search in which the first matching key wins. It returns null when the attribute is
    // absent, which lets callers tell absent from empty.
    const std::string* attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes)
            if (k == key) return &v;
        return nullptr;
    }
    // Absent and empty both give an empty view; the view points into this element and stays valid
    // only as long as the tree does.
    std::string_view get(std::string_view key) const {
        const std::string* v = attribute(key);
        return v != nullptr ? std::string_view(*v) : std::string_view();
    }
};

struct Fault {
    std::string text;
    std::uint64_t line = 0, column = 0;
};

[[noreturn]] void fail(const Element& at, std::string text) {
    throw Fault{std::move(text), at.line, at.column};
}

// Fast path: while every code unit is below 0x80, each is copied as one byte, e.g. u"msgtype"
// becomes "msgtype". At the first unit at or above 0x80, the whole text is transcoded to UTF-8
// from its start and the partial copy is dropped. Null gives an empty string.
std::string utf8(const XMLCh* text) {
    if (text == nullptr) return {};
    // Dictionaries are ASCII but for descriptions; a transcoder made per text would cost
    // more than the rest of the reading.
    std::string ascii;
    for (const XMLCh* c = text; *c != 0; ++c) {
        if (*c >= 0x80) {
            xercesc::TranscodeToStr bytes(text, "UTF-8");
            return std::string(reinterpret_cast<const char*>(bytes.str()), bytes.length());
        }
        ascii += static_cast<char>(*c);
    }
    return ascii;
}

// SAX handler that flattens the document into elements in start-tag order, so each parent precedes
// its children and elements[0] is the root.
class TreeBuilder : public xercesc::DefaultHandler {
  public:
    std::vector<Element> elements;  // elements[0] is the root once read

    void setDocumentLocator(const xercesc::Locator* locator) override { locator_ = locator; }

    // Namespaces are off, so names are read as written (qualified names).
    void startElement(const XMLCh*, const XMLCh*, const XMLCh* qname,
                      const xercesc::Attributes& attrs) override {
        Element e;
        e.name = utf8(qname);
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
            e.attributes.emplace_back(utf8(attrs.getQName(i)), utf8(attrs.getValue(i)));
        if (locator_ != nullptr) {
            e.line = locator_->getLineNumber();
            e.column = locator_->getColumnNumber();
        }
        // The new element's index is its position before the push, and the innermost open element,
        // if any, is its parent.
        const std::size_t index = elements.size();
        if (!open_.empty()) elements[open_.back()].children.push_back(index);
        elements.push_back(std::move(e));
        open_.push_back(index);
    }

    // The parser matches each end tag to its start tag, so the top of the stack is the element
    // being closed.
    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { open_.pop_back(); }

    // Throwing ends the parse at the first problem. The position is taken from the exception, not
    // from the locator.
    void fatalError(const xercesc::SAXParseException& e) override {
        throw Fault{"not well formed: " + utf8(e.getMessage()), e.getLineNumber(),
                    e.getColumnNumber()};
    }
    // Recoverable errors are treated as fatal too; warnings keep the default handling.
    void error(const xercesc::SAXParseException& e) override { fatalError(e); }

  private:
    const xercesc::Locator* locator_ = nullptr;
    // Indices of the elements whose end tag has not yet come, innermost last.
    std::vector<std::size_t> open_;
};

// Xerces must be initialised before any reader is created; call_once keeps concurrent loads from
// doing it twice.
void initialiseXerces() {
    static std::once_flag once;
    std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

std::vector<Element> readTree(const std::string& path) {
    // Checked before the parser is made, so a missing or unreadable file gives a short message
    // with no position.
    if (!std::ifstream(path, std::ios::binary)) throw Fault{"cannot be opened", 0, 0};
    initialiseXerces();
    TreeBuilder builder;
    const std::unique_ptr<xercesc::SAX2XMLReader> reader(
        xercesc::XMLReaderFactory::createXMLReader());
    // With namespaces off, no external DTD, no default entity resolution and a cap on entity
    // expansion, the parse fetches nothing beyond the named file.
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    // The property holds only a pointer, so security must stay alive until parse returns; its
    // scope keeps it alive that long.
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
    reader->setContentHandler(&builder);
    reader->setErrorHandler(&builder);
    // The transcoded path is released once the input source is built, or in the XMLException
    // handler if building it throws. release also nulls the pointer, so releasing again after a
    // parse error does nothing.
    XMLCh* widePath = xercesc::XMLString::transcode(path.c_str());
    try {
        const xercesc::LocalFileInputSource source(widePath);
        xercesc::XMLString::release(&widePath);
        reader->parse(source);
    } catch (const xercesc::XMLException& e) {
        xercesc::XMLString::release(&widePath);
        throw Fault{"cannot be read: " + utf8(e.getMessage()), 0, 0};
    } catch (const xercesc::SAXException& e) {
        throw Fault{"cannot be read: " + utf8(e.getMessage()), 0, 0};
    }
    if (builder.elements.empty()) throw Fault{"has no root element", 0, 0};
    return std::move(builder.elements);
}

// Reads a non-negative decimal attribute. An absent or empty attribute gives 0 when it is not
// needed. Otherwise from_chars must consume the whole text: "4" gives 4, while "", "4a", " 4",
// "+4", "-4" and any value too large for int fail.
int number(const Element& e, const char* key, bool needed) {
    const std::string text(e.get(key));
    if (text.empty() && !needed) return 0;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        fail(e, "<" + e.name + "> " + key + " '" + text + "' is not a number");
    return value;
}

// Turns the element tree into the Dictionary. It reads tree_[0] unchecked, relying on readTree
// having rejected an empty tree.
class ModelBuilder {
  public:
    ModelBuilder(const std::vector<Element>& tree, Dictionary& dict) : tree_(tree), dict_(dict) {}

    void build() {
        const Element& root = tree_[0];
        if (root.name != "fix") fail(root, "the root element is <" + root.name + ">, not <fix>");
        // An absent type attribute gives FIX, but an attribute that is present and empty leaves
        // the type empty.
        dict_.type = root.attribute("type") != nullptr ? root.get("type") : "FIX";
        dict_.major = number(root, "major", true);
        dict_.minor = number(root, "minor", true);
        dict_.servicePack = number(root, "servicepack", false);
        // E.g. type FIX, major 5, minor 0 and servicepack 2 give FIX.5.0SP2; a servicepack that is
        // 0 or absent adds nothing.
        dict_.beginString =
            dict_.type + "." + std::to_string(dict_.major) + "." + std::to_string(dict_.minor);
        if (dict_.servicePack != 0) dict_.beginString += "SP" + std::to_string(dict_.servicePack);

        // The first pass gathers the fields and component names from every section, so messages
        // and components can use ones defined anywhere in the file. A repeated component name
        // keeps its first definition, and later definitions under that name are never expanded.
        for (std::size_t section : root.children) {
            const Element& e = tree_[section];
            if (e.name == "fields") readFields(e);
            if (e.name == "components")
                for (std::size_t c : e.children)
                    if (components_.emplace(tree_[c].get("name"), c).second)
                        componentOrder_.push_back(c);
        }
        // Runs after every field is stored, since a DATA field may be linked to a LENGTH field
        // defined after it.
        linkDataLengths();
        // The second pass handles the header, trailer and messages in document order; each
        // expansion appends any groups it meets to dict_.groups.
        for (std::size_t section : root.children) {
            const Element& e = tree_[section];
            if (e.name == "header") expand(e, dict_.header, true);
            if (e.name == "trailer") expand(e, dict_.trailer, true);
            if (e.name == "messages")
                for (std::size_t m : e.children) readMessage(tree_[m]);
        }
        // Every component on its own too, so that one no message uses is checked as well.
        for (std::size_t index : componentOrder_) {
            // open_ starts with the component itself, so that a direct self-include is caught. The
            // header, trailer and messages start with open_ empty.
            ComponentDef component;
            open_.assign(1, tree_[index].get("name"));
            component.name = open_.front();
            expand(tree_[index], component.members, true);
            dict_.components.push_back(std::move(component));
        }
    }

  private:
    // Only <field> children count. values is sorted by enum and then description, while
    // enumsAsWritten keeps file order. A duplicate name is reported before a duplicate tag.
    void readFields(const Element& fields) {
        for (std::size_t i : fields.children) {
            const Element& e = tree_[i];
            if (e.name != "field") continue;
            FieldDef f;
            f.tag = number(e, "number", true);
            f.name = e.get("name");
            f.typeName = e.get("type");
            // number accepts 0, so tag 0 is rejected here.
            if (f.tag == 0) fail(e, "field '" + f.name + "' has tag number 0");
            if (!fieldTypeOf(f.typeName, f.type))
                fail(e, "field '" + f.name + "' has an unknown type '" + f.typeName + "'");
            for (std::size_t v : e.children)
                if (tree_[v].name == "value") {
                    f.values.emplace_back(tree_[v].get("enum"), tree_[v].get("description"));
                    f.enumsAsWritten.emplace_back(tree_[v].get("enum"));
                }
            std::sort(f.values.begin(), f.values.end());
            if (!dict_.tagsByName.emplace(f.name, f.tag).second)
                fail(e, "field name '" + f.name + "' is defined twice");
            if (!dict_.fields.emplace(f.tag, std::move(f)).second)
                fail(e, "tag " + std::to_string(f.tag) + " is defined twice");
        }
    }

    // A DATA field's size comes from the LENGTH field just before it in tag order, or from
    // the LENGTH field named after it.
    void linkDataLengths() {
        // E.g. DATA tag 91 with tag 90 typed LENGTH takes 90. Otherwise a DATA field Foo takes
        // FooLen or FooLength typed LENGTH, and FooLength wins when both exist because the loop
        // does not stop. With neither, lengthTag is left as it was.
        for (auto& [tag, f] : dict_.fields) {
            if (f.type != FieldType::Data) continue;
            const FieldDef* before = dict_.field(tag - 1);
            if (before != nullptr && before->typeName == "LENGTH") {
                f.lengthTag = before->tag;
                continue;
            }
            for (const char* suffix : {"Len", "Length"}) {
                const FieldDef* named = dict_.fieldNamed(f.name + suffix);
                if (named != nullptr && named->typeName == "LENGTH") f.lengthTag = named->tag;
            }
        }
    }

    // Skips children that are not <message>. The body is expanded before the duplicate check, so
    // errors inside it are reported first. messageIndex maps a msgtype to the message's position
    // in messages.
    void readMessage(const Element& e) {
        if (e.name != "message") return;
        MessageDef m;
        m.msgType = e.get("msgtype");
        m.name = e.get("name");
        m.category = e.get("msgcat");
        if (m.msgType.empty()) fail(e, "message '" + m.name + "' has no msgtype");
        expand(e, m.body, true);
        if (!dict_.messageIndex.emplace(m.msgType, dict_.messages.size()).second)
            fail(e, "msgtype '" + m.msgType + "' is defined twice");
        dict_.messages.push_back(std::move(m));
    }

    // Members name their fields rather than give tags, so each one is resolved by its name
    // attribute; an unknown name fails at the member's position.
    std::int32_t tagOf(const Element& e) {
        const std::string_view name = e.get("name");
        const auto it = dict_.tagsByName.find(name);
        if (it == dict_.tagsByName.end())
            fail(e, "field '" + std::string(name) + "' is used but not defined in <fields>");
        return it->second;
    }

    // Appends element's members to into, components expanded in place; a member is
    // required only when it and every component around it are.
    void expand(const Element& element, MemberList& into, bool required) {
        // depth_ is decremented only on a normal return. A Fault abandons the whole build, so the
        // count does not need to unwind.
        if (++depth_ > kMaxNesting) fail(element, "components and groups nested too deeply");
        for (std::size_t i : element.children) {
            const Element& child = tree_[i];
            // Every child is counted, even elements of other names that are then ignored.
            if (++expanded_ > kMaxExpandedMembers)
                fail(child, "components expand to too many members");
            // Only the exact text Y counts; an absent attribute, N or any other text makes the
            // member optional. Under an optional component, every member becomes optional.
            const bool needed = required && child.get("required") == "Y";
            if (child.name == "field") {
                into.add(Member{tagOf(child), needed, -1});
            } else if (child.name == "group") {
                // A group's own members are judged with required true, whether or not the group
                // itself is required.
                GroupDef group;
                group.counterTag = tagOf(child);
                expand(child, group.members, true);
                if (group.members.members().empty())
                    fail(child, "group '" + std::string(child.get("name")) + "' has no members");
                // Nested groups were pushed during the recursive expand, so they have lower
                // indices than their parent; the member records the parent's index.
                dict_.groups.push_back(std::move(group));
                into.add(Member{dict_.groups.back().counterTag, needed,
                                static_cast<std::int32_t>(dict_.groups.size() - 1)});
            } else if (child.name == "component") {
                const std::string_view name = child.get("name");
                // open_ holds the chain of components being expanded, so a name already on it is a
                // cycle, e.g. A includes B, which includes A.
                if (std::find(open_.begin(), open_.end(), name) != open_.end())
                    fail(child, "component '" + std::string(name) + "' includes itself");
                const auto it = components_.find(name);
                if (it == components_.end())
                    fail(child, "component '" + std::string(name) + "' does not exist");
                open_.push_back(name);
                // The component's members are spliced into the same list, not into a nested one,
                // and needed carries the component's own requirement down.
                expand(tree_[it->second], into, needed);
                open_.pop_back();
            }
        }
        --depth_;
    }

    const std::vector<Element>& tree_;
    Dictionary& dict_;
    // Maps a component name to its element index; the views point into tree_, which must outlive
    // the builder.
    std::map<std::string_view, std::size_t> components_;
    std::vector<std::size_t> componentOrder_;  // first of each name, dictionary order
    std::vector<std::string_view> open_;       // the components being expanded, outermost first
    std::size_t depth_ = 0;
    std::size_t expanded_ = 0;
};

}  // namespace

// Returns null and sets error to path:line:column: text, or path: text when the fault has no
// position, e.g. d.xml:12:5: field 'X' is used but not defined in <fields>. On success, error is
// left untouched.
std::shared_ptr<const Dictionary> loadDictionary(const std::string& path, std::string& error) {
    try {
        const std::vector<Element> tree = readTree(path);
        auto dict = std::make_shared<Dictionary>();
        dict->path = path;
        ModelBuilder(tree, *dict).build();
        dict->seal();
        return dict;
    } catch (const Fault& f) {
        error = path;
        if (f.line != 0) error += ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
        error += ": " + f.text;
    }
    return nullptr;
}

}  // namespace kxdict
