#include "findingnames.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

kxdict::SessionSettings everyVersion(const std::string& dictionary, const std::string& transport) {
    kxdict::SessionSettings s;
    s.dataDictionary = s.appDataDictionary = dictionary;
    s.transportDataDictionary = transport;
    return s;
}

// The application dictionary first: it redefines what the transport's has too.
template <typename Def, typename Find>
const Def* lookUp(const DictionaryChecks::Judgement& chosen, Find find) {
    for (const kxdict::Dictionary* d : {chosen.application, chosen.transport})
        if (const Def* found = d ? find(*d) : nullptr) return found;
    return nullptr;
}

}  // namespace

FindingNames::FindingNames(Dictionaries& read, const std::string& dictionary,
                           const std::string& transport)
    : choice_(read, everyVersion(dictionary, transport)) {}

void FindingNames::name(Finding& f) {
    if (!f.where || f.where->message == 0) return;
    const Location& at = *f.where;
    MessageHeader header;
    header.beginString = at.beginString;
    header.applVerId = at.applVerId;
    DictionaryChecks::Judgement chosen;
    std::string why;
    if (!choice_.choose(header, chosen, why)) return;  // no names is no finding
    const auto* type = lookUp<kxdict::MessageDef>(
        chosen, [&](const kxdict::Dictionary& d) { return d.message(at.msgType); });
    if (type) f.msgTypeName = type->name;
    int32_t tag = 0;
    std::optional<std::string> value;
    if (!splitField(at.field, tag, value)) return;
    const auto* field = lookUp<kxdict::FieldDef>(
        chosen, [tag](const kxdict::Dictionary& d) { return d.field(tag); });
    if (!field) return;
    f.fieldName = field->name;
    if (!value) return;
    const auto meaning = std::lower_bound(field->values.begin(), field->values.end(), *value,
                                          [](const std::pair<std::string, std::string>& v,
                                             const std::string& key) { return v.first < key; });
    if (meaning != field->values.end() && meaning->first == *value)
        f.valueMeaning = meaning->second;
}
