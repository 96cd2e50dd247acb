/*
 * Loads a validator plug-in library when constructed, with LoadLibraryW on Windows or dlopen
 * elsewhere, then looks up its two entry points: one makes a validator, the other destroys one. A
 * failure leaves a message in error_, and the pointer that failed to load or resolve stays null.
 * newValidator wraps each validator in a unique_ptr whose deleter calls the plug-in's destroy
 * entry point, so the library that made it also frees it. The library handle is never closed.
 */
#include "plugin.h"

#if defined(_WIN32)
#include <windows.h>

#include "kxutil/kxwstring.h"
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
// Hosts look the entry points up by their decorated standard-call names.
constexpr const char* kNewName = "_NewValidator@0";
constexpr const char* kDeleteName = "_DeleteValidator@4";

void* openLibrary(const std::string& path, std::string& error) {
    KXWString wide;
    // The path is widened with the default character set so that LoadLibraryW gets the same name
    // the narrow path gives.
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    HMODULE module = LoadLibraryW(reinterpret_cast<const wchar_t*>(wide.c_str()));
    if (module == nullptr)
        error = "cannot load " + path + " (Windows error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
constexpr const char* kNewName = "NewValidator";
constexpr const char* kDeleteName = "DeleteValidator";

void* openLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
    // later call, and RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror can return null, so there is a fallback message built from the path.
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load " + path;
    }
    return library;
}

void* findSymbol(void* library, const char* name) {
    return dlsym(library, name);
}
#endif

}  // namespace

Plugin::Plugin(const std::string& path) {
    handle_ = openLibrary(path, error_);
    if (handle_ == nullptr) return;
    new_ = reinterpret_cast<decltype(new_)>(findSymbol(handle_, kNewName));
    delete_ = reinterpret_cast<decltype(delete_)>(findSymbol(handle_, kDeleteName));
    if (new_ == nullptr || delete_ == nullptr)
        error_ = path + " is not a validator plug-in (NewValidator/DeleteValidator missing)";
}

// The library stays loaded: the XML library it uses keeps process-wide state that is
// never torn down.
Plugin::~Plugin() = default;

Plugin::ValidatorPtr Plugin::newValidator() const {
    // A null pointer from a missing or failing new_ gives an empty unique_ptr, whose deleter is
    // never called.
    return ValidatorPtr(new_ != nullptr ? new_() : nullptr, Deleter{delete_});
}
