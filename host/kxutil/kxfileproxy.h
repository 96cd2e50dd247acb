// Buffered reader of one file, or of a source a host published under a name.
//
// The proxy keeps a window of decoded characters from the read position on: the bytes of
// a byte file, or the UTF-16 units of a UTF-16 file in the machine's byte order (decoded
// once, as they are read). Readers either take characters one at a time (wgetch, read) or
// look at the window directly and consume what they used (window, fill, consume).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kxexport.h"
#include "kxutil/kxbytesource.h"
#include "kxutil/kxcset.h"
#include "kxutil/kxwstring.h"

class KXUTIL_API KXFileProxy {
  public:
    static constexpr char16_t kEndOfData = 0xFFFF;
    static constexpr int32_t kDefaultBufferSize = 16384;
    // Readable bytes after the end of every window, so that a scan may load whole blocks
    // past it; what they hold is unspecified.
    static constexpr int32_t kPadding = 128;

    KXFileProxy() = default;
    // A copy reads the same file from the same position, a file through its own
    // descriptor; closing either never affects the other.
    KXFileProxy(const KXFileProxy& other);
    KXFileProxy& operator=(const KXFileProxy& other);
    virtual ~KXFileProxy();

    // Modes starting with "r" (such as "rb" and "rbu") are accepted; character sets
    // KX_CSET_BYTE and KX_CSET_UTF16. A name published with KXSources::publish opens that
    // source; any other is a file, and directories are refused. -1 on failure, else 0.
    // Opening resets the byte order to least significant byte first.
    int32_t openfile(const char16_t* path, const char* mode, KX_CSET cset);
    int32_t openfile(const char* path, const char* mode, KX_CSET cset);
    // keepBuffer false also releases the buffer's memory. -1 when nothing was open.
    int32_t close(bool keepBuffer);
    bool isOpen() const { return source_ != nullptr; }

    // Bytes asked of the file by the next read; the proxy reads more at a time as a long
    // file goes on.
    void setBufferSize(int32_t bytes);
    // Kept for the host's interface; it does not change how a file is read.
    void setDesignMode(bool on) { designMode_ = on; }
    // UTF-16 units stored most significant byte first; the window is decoded anew.
    void setMSBFirst(bool on);
    // Bytes per character: 1 for a byte file, 2 for a UTF-16 file.
    int32_t unitSize() const { return unitSize_; }

    // The characters buffered from the read position on (Char is char for a byte file,
    // char16_t for a UTF-16 one). Valid until the next call that reads, fills, consumes
    // or seeks. kPadding readable bytes follow its end.
    template <typename Char>
    std::basic_string_view<Char> window() const {
        return {reinterpret_cast<const Char*>(bytes() + pos_),
                static_cast<size_t>(end_ - pos_) / sizeof(Char)};
    }
    // Reads more: the window keeps every character it had and grows by what was read.
    // False when nothing more comes: the end of the data, or a read that failed.
    bool fill();
    // Moves the read position count characters on; count is at most the window's size.
    void consume(size_t count) {
        pos_ += static_cast<int32_t>(count) * unitSize_;
        lastRead_ = false;
    }

    // The next unit as stored (a byte, or a 16-bit unit in the current byte order);
    // -1 at end of data.
    int32_t getch() {
        const char16_t c = wgetch();
        return lastRead_ ? c : -1;
    }
    // The next character; kEndOfData at end of data. In UTF-16 a lone last byte is
    // not a character and reads as end of data.
    char16_t wgetch() {
        if (pos_ < end_) {
            const char16_t c = unitSize_ == 1 ? bytes()[pos_] : units()[pos_ / 2];
            pos_ += unitSize_;
            lastRead_ = true;
            return c;
        }
        return wgetchSlow();
    }
    // Gives back the character the last getch or wgetch delivered: the next read delivers
    // c in its place. Nothing happens when that read found the end of the data.
    void wputBack(char16_t c);

    // Bytes read; negative when the file is not open.
    int32_t read(char* buffer, int32_t count);
    // Characters read, at most count.
    int32_t read(char16_t* buffer, int32_t count);

    // Position of the next character, a character given back counting as unread.
    int64_t tell() const { return start_ + pos_; }
    // origin 0: from the start of the file (the only origin). -1 on failure, else 0.
    int32_t seek(int64_t position, int32_t origin);

  private:
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(storage_); }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(storage_); }
    const char16_t* units() const { return storage_; }
    char16_t wgetchSlow();
    // Makes room for readSize_ more bytes after the filled ones.
    void makeRoom();
    // Units read but not yet decoded are put in the machine's order.
    void decode();
    void resetWindow(int64_t position);
    void copyFrom(const KXFileProxy& other);

    KXByteSource* source_ = nullptr;   // what is read: ownFile_, or a published source
    KXByteSource* ownFile_ = nullptr;  // owned
    // Where source_ is published, and when it was opened; no entry when it is not.
    void* publishedEntry_ = nullptr;
    uint64_t publishedAt_ = 0;
    int32_t unitSize_ = 1;
    bool msbFirst_ = false;
    bool designMode_ = false;
    bool lastRead_ = false;  // the last getch or wgetch delivered a character
    // Units, so that a UTF-16 window is aligned; a byte file uses it as bytes.
    char16_t* storage_ = nullptr;
    int32_t capacity_ = 0;  // bytes of storage_ for data; kPadding more follow
    int32_t bufferSize_ = kDefaultBufferSize;
    int32_t readSize_ = kDefaultBufferSize;
    int32_t pos_ = 0;     // bytes of storage_ before the read position
    int32_t end_ = 0;     // bytes decoded
    int32_t filled_ = 0;  // bytes read; a lone byte of a UTF-16 unit waits past end_
    int64_t start_ = 0;   // file offset of storage_'s first byte
};
