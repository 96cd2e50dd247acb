/*
 * Fills a KXFileStat for a path. A name published through the source registry is answered by its
 * source; any other name is answered by the system's stat call, with its times turned into
 * nanoseconds.
 */
#include "kxutil/kxfilestat.h"

#include <sys/stat.h>

#include "kxutil/internal/sourceregistry.h"
#include "kxutil/kxstring.h"

bool KXStatFile(const char16_t* path, KXFileStat& out) {
    if (path == nullptr) return false;
    bool published = false;
    const bool told = KXSources::statOf(path, out, published);
    // Once the registry claims the name, its answer stands, even when that answer is false, and
    // the file system is not asked.
    if (published) return told;
#if defined(_WIN32)
    struct _stat64 st;
    if (_wstat64(reinterpret_cast<const wchar_t*>(path), &st) != 0) return false;
    // Here the times are whole seconds, so 5 s becomes 5000000000 ns; the inode stays 0.
    constexpr int64_t kNanos = 1000000000;
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = 0;
    out.size = st.st_size;
    out.modified = static_cast<int64_t>(st.st_mtime) * kNanos;
    out.changed = static_cast<int64_t>(st.st_ctime) * kNanos;
#else
    KXString narrow;
    narrow.Assign(path, KX_CSET_DEFAULT);
    struct stat st;
    if (::stat(narrow.c_str(), &st) != 0) return false;
    // For example, tv_sec 5 and tv_nsec 250 give 5000000250.
    const auto nanos = [](const timespec& t) {
        return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.size = static_cast<int64_t>(st.st_size);
    out.modified = nanos(st.st_mtim);
    out.changed = nanos(st.st_ctim);
#endif
    return true;
}
