// kxhost: the smallest host of the kxvfix plug-in. It loads the plug-in at run time, as a
// data-integration host does, validates files with one validator and prints what it finds.
//
//   kxhost [-u] FILE...     -u: the files are UTF-16
//
// Exit status: 0 nothing found, 1 findings, 2 a file was not validated or the plug-in
// did not load. The build names the plug-in and the schema: KXHOST_PLUGIN, KXHOST_SCHEMA.
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "kxapi/kxvalidator.h"
#include "kxutil/kxstring.h"
#include "kxutil/kxwstring.h"

namespace {

// The plug-in's two entry points, standard-call on Windows.
using NewValidatorFn = KXValidator*(KX_STDCALL*)();
using DeleteValidatorFn = void(KX_STDCALL*)(KXValidator*);

#if defined(_WIN32)
// Exported by their decorated names: standard-call adds "_" and "@" with the argument bytes.
constexpr const char* kNewValidator = "_NewValidator@0";
constexpr const char* kDeleteValidator = "_DeleteValidator@4";

void* loadLibrary(const char* path) {
    return reinterpret_cast<void*>(LoadLibraryA(path));
}
void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
constexpr const char* kNewValidator = "NewValidator";
constexpr const char* kDeleteValidator = "DeleteValidator";

void* loadLibrary(const char* path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
void* findSymbol(void* library, const char* name) {
    return dlsym(library, name);
}
#endif

// Option values are UTF-16; paths and messages travel in character set 0 (UTF-8, or the
// ANSI code page on Windows), converted by the host library.
KXWString wide(const char* text) {
    KXWString out;
    out.Assign(text, KX_CSET_DEFAULT);
    return out;
}
const char* narrow(const KXWString& text, KXString& out) {
    out.Assign(text.c_str(), KX_CSET_DEFAULT);
    return out.c_str();
}

}  // namespace

int main(int argc, char** argv) {
    const bool unicode = argc > 1 && std::strcmp(argv[1], "-u") == 0;
    const int first = unicode ? 2 : 1;
    if (first >= argc) {
        std::fprintf(stderr, "usage: kxhost [-u] FILE...\n");
        return 2;
    }

    // Loaded once and never unloaded: the XML library inside keeps process-wide state.
    void* plugin = loadLibrary(KXHOST_PLUGIN);
    auto newValidator =
        plugin ? reinterpret_cast<NewValidatorFn>(findSymbol(plugin, kNewValidator)) : nullptr;
    auto deleteValidator =
        plugin ? reinterpret_cast<DeleteValidatorFn>(findSymbol(plugin, kDeleteValidator))
               : nullptr;
    if (newValidator == nullptr || deleteValidator == nullptr) {
        std::fprintf(stderr, "kxhost: %s is not a loadable validator plug-in\n", KXHOST_PLUGIN);
        return 2;
    }

    // The validator was made in the plug-in, so the plug-in must delete it too.
    KXValidator* validator = newValidator();
    if (validator == nullptr) return 2;
    // Options are set by name; an unknown name answers BATCH_UNKNOWN_OPTION.
    if (validator->SetOption(u"SchemaFile", wide(KXHOST_SCHEMA).c_str()) != BATCH_OK ||
        validator->SetOption(u"Unicode", unicode ? u"True" : u"False") != BATCH_OK) {
        std::fprintf(stderr, "kxhost: the plug-in refused an option\n");
        deleteValidator(validator);
        return 2;
    }

    int status = 0;
    for (int i = first; i < argc; ++i) {
        KXConnTarget target;
        target.name = argv[i];
        // BATCH_NOT_PERFORMED: the file, or the schema, could not be read at all; the
        // errors say why. Otherwise every finding is in the list.
        const BATCHERR result = validator->Validate(target);
        for (int32_t e = 0; e < validator->errorCount(); ++e) {
            const KXValError& error = validator->errorAt(e);
            KXString message;
            std::printf("%s: %s: %s\n", argv[i],
                        error.kind == KXVAL_FIELD_ERROR ? "field error" : "error",
                        narrow(error.message, message));
        }
        if (result == BATCH_NOT_PERFORMED) {
            status = 2;
        } else if (validator->errorCount() > 0 && status == 0) {
            status = 1;
        }
        // The list grows with every validation until it is cleared.
        validator->clearErrors();
    }
    deleteValidator(validator);
    return status;
}
