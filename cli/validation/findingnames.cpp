/*
 * Adds dictionary names to findings: a message type's name, a field's name and the meaning of its
 * value. It drives a DictionaryChecks in its every-session form, built from one dictionary used
 * for every version plus a transport, so choose picks by BeginString and ApplVerID only.
 */
#include "findingnames.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

kxdict::SessionSettings everyVersion(const std::string& dictionary, const std::string& transport) {
    kxdict::SessionSettings s;
    // The same path serves FIX 4.x messages and FIXT application versions alike.
    s.dataDictionary = s.appDataDictionary = dictionary;
    s.transportDataDictionary = transport;
    return s;
}

}  // namespace

FindingNames::FindingNames(Dictionaries& read, const std::string& dictionary,
                           const std::string& transport)
    : choice_(read, everyVersion(dictionary, transport)) {}

// The application dictionary first: it redefines what the transport's has too.
const kxdict::FieldDef* FindingNames::Message::field(int32_t tag) const {
    for (const kxdict::Dictionary* d : {chosen_.application, chosen_.transport})
        if (const kxdict::FieldDef* found = d ? d->field(tag) : nullptr) return found;
    return nullptr;
}

const kxdict::MessageDef* FindingNames::Message::type(const std::string& msgType) const {
    for (const kxdict::Dictionary* d : {chosen_.application, chosen_.transport})
        if (const kxdict::MessageDef* found = d ? d->message(msgType) : nullptr) return found;
    return nullptr;
}

FindingNames::Message FindingNames::of(const Location& place) {
    MessageHeader header;
    header.beginString = place.beginString;
    header.applVerId = place.applVerId;
    Message names;
    std::string why;
    if (!choice_.choose(header, names.chosen_, why))
        names.chosen_ = DictionaryChecks::Judgement();  // no names is no finding
    return names;
}

void FindingNames::name(Finding& f) {
    // Message 0 means no message, so there is nothing to name.
    if (!f.where || f.where->message == 0) return;
    const Location& at = *f.where;
    const Message names = of(at);
    if (const kxdict::MessageDef* type = names.type(at.msgType)) f.msgTypeName = type->name;
    int32_t tag = 0;
    std::optional<std::string> value;
    if (!splitField(at.field, tag, value)) return;
    const kxdict::FieldDef* field = names.field(tag);
    if (!field) return;
    f.fieldName = field->name;
    // A field without a value part still gets its field name.
    if (!value) return;
    // lower_bound needs field->values ordered by code. Example: field "54=1" gives tag 54 and
    // value "1", which is looked up among those codes.
    const auto meaning = std::lower_bound(field->values.begin(), field->values.end(), *value,
                                          [](const std::pair<std::string, std::string>& v,
                                             const std::string& key) { return v.first < key; });
    if (meaning != field->values.end() && meaning->first == *value)
        f.valueMeaning = meaning->second;
}
