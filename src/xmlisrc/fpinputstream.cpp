#include "xmlisrc/fpinputstream.h"

#include <algorithm>
#include <climits>
#include <new>

#include "kxutil/kxstring.h"

FPInputStream::FPInputStream(const KXWString& fileName, bool designMode, FileReads* readFiles)
    : record(readFiles), tally(readFiles) {
    open(fileName, designMode);
    // Last, so that a stream listed is one whose destructor will run.
    if (tally != nullptr) tally->open.push_back(this);
}

void FPInputStream::open(const KXWString& fileName, bool designMode) {
    FileRead file;
    file.path = fileName;
    // Found before it is opened, so that a change during the read shows afterwards.
    const bool found = KXStatFile(fileName.c_str(), file.stat);
    KXString narrow;
    narrow.Assign(fileName.c_str(), KX_CSET_DEFAULT, -1);
    if (proxy.openfile(narrow.c_str(), "rb", KX_CSET_BYTE) != -1) proxy.setDesignMode(designMode);
    if (record == nullptr) return;
    if (!found || !proxy.isOpen()) {
        record->untracked = true;
        record = nullptr;
        return;
    }
    counted = std::max<int64_t>(file.stat.size, 0);
    tally->bytes += counted;
    recordIndex = record->files.size();
    record->files.push_back(file);
}

FPInputStream::~FPInputStream() {
    proxy.close(false);
    if (tally != nullptr)
        tally->open.erase(std::find(tally->open.begin(), tally->open.end(), this));
    if (record == nullptr) return;
    FileRead& file = record->files[recordIndex];
    KXFileStat after;
    // The host's look-up may run out of memory; a file not looked at is not known stable.
    try {
        file.stable = ended && KXStatFile(file.path.c_str(), after) && after == file.stat;
    } catch (const std::bad_alloc&) {
        file.stable = false;
    }
}

XMLSize_t FPInputStream::readBytes(XMLByte* toFill, XMLSize_t maxToRead) {
    const auto count = static_cast<int32_t>(std::min<XMLSize_t>(maxToRead, INT32_MAX));
    const int32_t n = proxy.read(reinterpret_cast<char*>(toFill), count);
    // A failed read ends the parser's input here.
    if (n <= 0) {
        ended = n == 0;
        return 0;
    }
    bytesDelivered += static_cast<uint32_t>(n);
    bytesRead += n;
    if (tally != nullptr && bytesRead > counted) {
        tally->bytes += bytesRead - counted;
        counted = bytesRead;
    }
    if (record != nullptr)
        record->files[recordIndex].hash = hashBytes(record->files[recordIndex].hash, toFill, n);
    return static_cast<XMLSize_t>(n);
}
