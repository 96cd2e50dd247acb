// One Field or Group of a schema: its tag, texts, value pattern, requirement and, for a
// group, its ordered children, which it owns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "kxutil/kxwstring.h"
#include "kxvfixexport.h"
#include "schema/tagtext.h"
#include "schema/valuepattern.h"

class FIXFieldList;

enum FIXRequirement : int32_t { Required = 0, Optional = 1, Conditional = 2 };

class KXVFIX_API FIXField {
  public:
    FIXField();
    FIXField(const FIXField&) = delete;
    FIXField& operator=(const FIXField&) = delete;
    virtual ~FIXField();

    // Appends child (a new empty node when null) to the children, creating the list on
    // first use. Null, and nothing changed, when storage cannot be obtained.
    FIXField* addChild(FIXField* child);

    // A group's tag: "G." before its counter's tag.
    static KXWString groupTag(const KXWString& counterTag);

    const KXWString& getTag() const { return tag; }
    void setTag(const KXWString& t);
    // The tag a source field carries for this definition: the tag without its first two
    // characters when a "." follows the first (a group's "G."), else the tag itself.
    std::u16string_view key() const { return tag.view().substr(keyStart); }
    // Whether a field with this tag text (and its tagWord, given) is this definition's.
    template <typename Char>
    bool hasKey(std::basic_string_view<Char> fieldTag, TagWord fieldWord) const {
        if (keyWord != 0 || fieldWord != 0) return keyWord == fieldWord;
        const std::u16string_view k = key();
        return k.size() == fieldTag.size() && std::equal(k.begin(), k.end(), fieldTag.begin());
    }
    const KXWString& getQualifiedTag() const { return qualifiedTag; }
    void setQualifiedTag(const KXWString& t) { qualifiedTag = t; }
    const KXWString& getName() const { return name; }
    void setName(const KXWString& t) { name = t; }
    const KXWString& getFormat() const { return format; }
    void setFormat(const KXWString& t) { format = t; }
    const KXWString& getValue() const { return value; }
    void setValue(const KXWString& t) {
        value = t;
        pattern.assign(value.view());
    }
    // The pattern the checks hold a value to, ready for matching; null when the Value is
    // empty, which admits any value.
    const ValuePattern* valuePattern() const { return value.length() == 0 ? nullptr : &pattern; }
    int32_t getRequirement() const { return requirement; }
    void setRequirement(int32_t r) { requirement = r; }
    int32_t getIsField() const { return isField; }
    void setIsField(int32_t f) { isField = f; }
    int32_t getOrdinal() const { return ordinal; }
    void setOrdinal(int32_t o) { ordinal = o; }
    FIXFieldList* getChildren() const { return children; }
    // Stores the pointer; a list that was there before is not destroyed.
    void setChildren(FIXFieldList* list) { children = list; }
    // About the bytes the node takes, its texts and value pattern included, and its entry
    // in a field map; children not counted.
    size_t footprint() const;
    // A group defined inside another group's definition.
    bool isNested() const { return nested; }
    void setNested(bool on) { nested = on; }

  private:
    // Moves the children into out, leaving this node without a list; a child out cannot
    // take for want of memory is destroyed at once.
    void detachChildren(std::vector<FIXField*>& out) noexcept;

    KXWString tag;
    KXWString qualifiedTag;
    KXWString name;
    KXWString format;
    KXWString value;
    ValuePattern pattern;  // views into value
    // A node whose schema entry has no Requirement is optional, as any unrecognised
    // requirement text is.
    int32_t requirement = Optional;
    int32_t isField = 1;
    int32_t ordinal = -1;  // -1 until the node is placed
    FIXFieldList* children = nullptr;
    int32_t keyStart = 0;  // where key() starts in tag
    TagWord keyWord = 0;   // tagWord of key()
    bool nested = false;
};

// Tag text to definition: top-level fields under their tag, groups under the tag of their
// counter field. Values are not owned.
using FIXFieldMap = std::map<KXWString, FIXField*>;
