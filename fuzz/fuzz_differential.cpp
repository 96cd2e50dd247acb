// The fast walk against the reference walk on the same source: equal results, and equal
// findings at equal places. First byte: bit 0 picks the schema, bit 1 reads UTF-16; the
// second byte is how many bytes each read delivers, so that fields straddle the reader's
// windows; the rest is the source.
#include <cstring>
#include <memory>
#include <string>

#include "fixprsr/walker.h"
#include "fuzzutil.h"
#include "reference/referencewalk.h"
#include "schema/loadschema.h"

namespace {

// The source from memory, a few bytes at a time, as a pipe delivers it.
class TrickleSource : public KXByteSource {
  public:
    TrickleSource(const uint8_t* data, size_t size, int32_t step)
        : data_(data), size_(size), step_(step) {}
    int32_t readAt(int64_t offset, void* buffer, int32_t count) override {
        if (offset < 0 || static_cast<size_t>(offset) > size_) return -1;
        const size_t n = std::min({static_cast<size_t>(count), static_cast<size_t>(step_),
                                   size_ - static_cast<size_t>(offset)});
        std::memcpy(buffer, data_ + offset, n);
        return static_cast<int32_t>(n);
    }

  private:
    const uint8_t* data_;
    size_t size_;
    int32_t step_;
};

// The characters as the reader decodes them: bytes, or UTF-16 units in the order a mark
// at the start gives (least significant byte first without one).
std::u16string decode(const uint8_t* data, size_t size, bool wide) {
    std::u16string text;
    if (!wide) {
        for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
        return text;
    }
    const bool msbFirst = size >= 2 && data[0] == 0xFE && data[1] == 0xFF;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(msbFirst ? data[i] << 8 | data[i + 1]
                                               : data[i + 1] << 8 | data[i]);
    return text;
}

std::unique_ptr<FIXKXSchemaSpec> schemas[2];
std::unique_ptr<SchemaIndex> indexes[2];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    fuzz::ScratchFile nested(".xml");
    const char* paths[2] = {KXVFIX_FIX44_SCHEMA,
                            nested.write(reinterpret_cast<const uint8_t*>(fuzz::kNestedSchema),
                                         sizeof fuzz::kNestedSchema - 1)};
    for (int i = 0; i < 2; ++i) {
        schemas[i] = std::make_unique<FIXKXSchemaSpec>();
        if (!loadSchema(*schemas[i], paths[i])) std::abort();
        indexes[i] = std::make_unique<SchemaIndex>(schemas[i]->getFieldMap());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool wide = (data[0] & 2) != 0;
    const int schema = data[0] & 1;
    TrickleSource source(data + 2, size - 2, 1 + data[1] % 64);
    const KXWString name(u"differential:source");
    KXSources::publish(name.c_str(), &source);
    KXFIXDoc doc;
    if (doc.openfile(name.c_str(), "rbu", wide ? KX_CSET_UTF16 : KX_CSET_BYTE) != 0) std::abort();
    if (doc.isFIXFile()) {
        const int64_t unit = wide ? 2 : 1;
        const int64_t start = doc.tell() / unit;
        const std::u16string text = decode(data + 2, size - 2, wide).substr(start);
        const ReferenceWalk expected = referenceWalk(text, start, schemas[schema]->getFieldMap());
        KXValidator findings;
        FIXWalker walker;
        int64_t total = 0;
        const BATCHERR result = walker.walkFile(doc, *indexes[schema], {findings, name}, total);
        if (result != expected.result ||
            findings.errorCount() != static_cast<int32_t>(expected.findings.size()))
            std::abort();
        for (int32_t i = 0; i < findings.errorCount(); ++i) {
            const KXValError& e = findings.errorAt(i);
            const ReferenceFinding found{e.kind, std::u16string(e.message.view()),
                                         e.position / unit};
            if (!(found == expected.findings[i]) || e.position % unit != 0) std::abort();
        }
    }
    doc.close(false);
    KXSources::withdraw(name.c_str());
    return 0;
}
