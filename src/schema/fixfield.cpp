#include "schema/fixfield.h"

#include <new>
#include <vector>

#include "schema/fixfieldlist.h"

FIXField::FIXField() : format(u"String") {}

KXWString FIXField::groupTag(const KXWString& counterTag) {
    KXWString groupTag(u"G.");
    groupTag += counterTag;
    return groupTag;
}

void FIXField::setTag(const KXWString& t) {
    tag = t;
    const size_t dot = tag.view().find(u'.');
    keyStart = dot != std::u16string_view::npos && dot > 0 ? 2 : 0;
    keyWord = tagWord(key());
}

size_t FIXField::footprint() const {
    // A map entry: its tree node and a copy of the tag.
    constexpr size_t kMapEntry = 64 + sizeof(KXWString);
    const size_t characters = 2 * static_cast<size_t>(tag.length()) + qualifiedTag.length() +
                              name.length() + format.length() + value.length();
    return sizeof(FIXField) + kMapEntry + characters * sizeof(char16_t) + pattern.footprint();
}

// Subtrees are taken apart without recursion: a schema may nest groups deeper than the
// stack could follow. A destructor must not fail, so when memory is too short to list a
// child as pending, the child is destroyed where it stands; that recurses only as deep as
// its groups nest, which the schema reader holds to 100.
FIXField::~FIXField() {
    std::vector<FIXField*> pending;
    detachChildren(pending);
    while (!pending.empty()) {
        FIXField* node = pending.back();
        pending.pop_back();
        if (node == nullptr) continue;
        node->detachChildren(pending);
        delete node;
    }
}

void FIXField::detachChildren(std::vector<FIXField*>& out) noexcept {
    if (children == nullptr) return;
    for (int32_t i = children->getCount() - 1; i >= 0; --i) {
        FIXField* child = children->getAt(i);
        try {
            out.push_back(child);
        } catch (const std::bad_alloc&) {
            delete child;
        }
    }
    while (children->getCount() > 0) children->dropLast();
    delete children;
    children = nullptr;
}

FIXField* FIXField::addChild(FIXField* child) {
    if (children != nullptr) return children->append(child);
    // The list exists only once it holds a child, so a failure changes nothing.
    auto* list = new (std::nothrow) FIXFieldList;
    if (list == nullptr) return nullptr;
    FIXField* added = list->append(child);
    if (added == nullptr) {
        delete list;
        return nullptr;
    }
    children = list;
    return added;
}
