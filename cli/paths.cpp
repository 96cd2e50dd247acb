/*
 * Finds the program's own path from the platform, climbs two directories to reach the install
 * root, and joins that root with the configured relative locations of the plug-in, schemas and
 * dictionaries. On Windows, forward slashes in those locations become backslashes. When the
 * program's path cannot be found, the current directory is used as the root.
 */
#include "paths.h"

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>

#include "kxutil/kxstring.h"
#else
#include <unistd.h>

#include <climits>
#endif

#include "paths_config.h"

namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';

// The program's own path, in the 8-bit character set its arguments come in.
std::string programPath() {
    // The buffer doubles while the name fills it completely, because a result equal to the buffer
    // size means the path was cut short.
    std::u16string buffer(MAX_PATH, u'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer.data()),
                                           static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            KXString narrow;
            narrow.Assign(buffer.c_str(), KX_CSET_DEFAULT, static_cast<int32_t>(n));
            return narrow.c_str();
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kSeparator);
    return path;
}
#else
constexpr char kSeparator = '/';

std::string programPath() {
    char buffer[PATH_MAX];
    // One byte is kept back, and the string is built from the length n because readlink does not
    // terminate it; a failure gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string native(std::string path) {
    return path;
}
#endif

// The directory above the program's bin/, in the build tree as when installed.
std::string installRoot() {
    std::string path = programPath();
    if (path.empty()) return ".";
    for (int up = 0; up < 2; ++up) {
        const size_t slash = path.rfind(kSeparator);
        if (slash == std::string::npos) return ".";
        // Example: /opt/k/bin/kxvalidate becomes /opt/k/bin, then /opt/k; a slash at position 0
        // keeps the root "/".
        path.erase(slash == 0 ? 1 : slash);
    }
    return path;
}

}  // namespace

std::string defaultPluginPath() {
    return installRoot() + kSeparator + native(KXVFIX_RELATIVE_PLUGIN);
}

std::string bundledSchemaDir() {
    return installRoot() + kSeparator + native(KXVFIX_RELATIVE_SCHEMAS) + kSeparator;
}

std::string bundledDictionaryDir() {
    return installRoot() + kSeparator + native(KXVFIX_RELATIVE_DICTIONARIES) + kSeparator;
}
