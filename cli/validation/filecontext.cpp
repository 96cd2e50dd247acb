/*
 * Carries one file's state through its framing: the settings, the validators, the sink and the
 * FileEnd tally. Findings pass through emit, which counts and names them and, after readAsStream,
 * stamps every place with the first message's version. keepMessage hands whole messages to the
 * sink and updates the counters that keepsMessage reads, so each message is kept at most once and
 * at most messagesShown per file.
 */
#include "filecontext.h"

#include "kxapi/batcherr.h"
#include "kxutil/kxstring.h"
#include "schemas.h"

namespace {

constexpr const char* kDefaultSchema = "FIX44.xml";

}  // namespace

FileContext::FileContext(const Settings& settings, Validators& validators,
                         const std::u16string& name, std::string source, Sink& sink, Meter& meter)
    : settings(settings),
      validators(validators),
      name(name),
      meter(meter),
      unit(name, source),
      sink_(sink) {
    // source is moved only here, after unit was built from it in the initializer list.
    end.source = std::move(source);
    KXString narrow;
    narrow.Assign(name.c_str(), KX_CSET_DEFAULT);
    target.name = narrow;
}

void FileContext::readAsStream(const MessageInfo& first) {
    streamVersion_.emplace(
        printable(first.beginString.units, static_cast<size_t>(first.beginString.length)),
        printable(first.applVerId.units, static_cast<size_t>(first.applVerId.length)));
}

KXValidator* FileContext::validatorFor(const std::string& schema) {
    KXValidator* validator = validators.forSchema(schema);
    if (validator == nullptr) {
        emitHost(KXFinding::NoValidator, "", std::nullopt);
        end.result = BATCH_NOT_PERFORMED;
    }
    return validator;
}

std::optional<std::string> FileContext::schemaFor(const MessageInfo& message,
                                                  std::string& why) const {
    if (settings.schema) return settings.schema;
    // Number 0 means no message at all, which gets the default FIX 4.4 schema from schemaDir.
    if (message.number == 0) return settings.schemaDir + kDefaultSchema;
    std::string path = bundledSchema(message.beginString.view(), message.applVerId.view(),
                                     settings.schemaDir, why);
    if (path.empty()) return std::nullopt;
    return path;
}

template <typename Unit>
void FileContext::keepMessage(const std::basic_string<Unit>& text, const MessageInfo& m,
                              const Delimiter& delimiter, const std::string& msgType,
                              const std::basic_string<Unit>& prefix) {
    ShownMessage shown;
    shown.prefix = printable(prefix.data(), prefix.size());
    shown.start = messageStart<Unit>(m);
    shown.start.msgType = msgType;
    asRead(shown.start);
    const bool whole = splitFields(text, m.start, delimiter, shown.fields);
    // cut: splitFields did not find every field whole, and the text is empty or reached
    // kShownUnits.
    shown.cut = !whole && (text.empty() || static_cast<int64_t>(text.size()) >= kShownUnits);
    ++kept_;
    lastKept_ = m.number;
    sink_.shown(end.source, shown);
}

// Explicit instantiations for the two unit types the checkers dispatch on.
template void FileContext::keepMessage(const std::basic_string<unsigned char>&, const MessageInfo&,
                                       const Delimiter&, const std::string&,
                                       const std::basic_string<unsigned char>&);
template void FileContext::keepMessage(const std::basic_string<char16_t>&, const MessageInfo&,
                                       const Delimiter&, const std::string&,
                                       const std::basic_string<char16_t>&);

void checkNothing(FileContext& ctx) {
    std::string why;
    // schemaFor always has a value for a message numbered 0, so the dereference needs no test.
    KXValidator* validator = ctx.validatorFor(*ctx.schemaFor(MessageInfo{}, why));
    if (validator == nullptr) return;
    const UnitCheck::Place nowhere = [](int64_t) { return Location{}; };
    ctx.end.result = ctx.unit.run(*validator, ctx.target, nowhere, [&ctx](Finding&& f) {
        // Findings here have no place in the file.
        f.where.reset();
        ctx.emit(std::move(f));
    });
}
