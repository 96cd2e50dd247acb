#include "kxutil/kxfileproxy.h"

#include <algorithm>
#include <cstring>

#include "kxutil/internal/filesource.h"
#include "kxutil/internal/sourceregistry.h"

namespace {

constexpr int32_t kMinBufferSize = 2;
constexpr int32_t kMaxBufferSize = 1 << 24;
// A long file is read this much at a time: fewer calls into the system, and the buffer
// still fits the processor's caches.
constexpr int32_t kLongRead = 1 << 18;
// Bytes of the largest unit, which makeRoom keeps before the window for wputBack.
constexpr int32_t kKeptUnit = 2;

bool machineIsMSBFirst() {
    const char16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

}  // namespace

#if defined(_WIN32)
// An importer that binds a constant to a reference links to the DLL's own definition.
constexpr char16_t KXFileProxy::kEndOfData;
constexpr int32_t KXFileProxy::kDefaultBufferSize;
constexpr int32_t KXFileProxy::kPadding;
#endif

KXFileProxy::KXFileProxy(const KXFileProxy& other) {
    copyFrom(other);
}

KXFileProxy& KXFileProxy::operator=(const KXFileProxy& other) {
    if (this != &other) {
        close(false);
        copyFrom(other);
    }
    return *this;
}

KXFileProxy::~KXFileProxy() {
    close(false);
}

void KXFileProxy::copyFrom(const KXFileProxy& other) {
    // A copy reads a published source too, but the original stays its reader.
    ownFile_ =
        other.ownFile_ != nullptr ? static_cast<FileSource*>(other.ownFile_)->duplicate() : nullptr;
    source_ = other.ownFile_ != nullptr ? ownFile_ : other.source_;
    unitSize_ = other.unitSize_;
    msbFirst_ = other.msbFirst_;
    designMode_ = other.designMode_;
    lastRead_ = other.lastRead_;
    bufferSize_ = other.bufferSize_;
    readSize_ = other.readSize_;
    pos_ = other.pos_;
    end_ = other.end_;
    filled_ = other.filled_;
    start_ = other.start_;
    if (other.storage_ != nullptr) {
        capacity_ = other.capacity_;
        storage_ = new char16_t[static_cast<size_t>(capacity_ + kPadding + 1) / 2];
        std::memcpy(storage_, other.storage_, static_cast<size_t>(filled_));
    }
}

int32_t KXFileProxy::openfile(const char16_t* path, const char* mode, KX_CSET cset) {
    close(true);
    if (path == nullptr || mode == nullptr || mode[0] != 'r') return -1;
    if (cset != KX_CSET_BYTE && cset != KX_CSET_UTF16) return -1;
    source_ = KXSources::attach(path, this, publishedEntry_, publishedAt_);
    if (source_ == nullptr) {
        ownFile_ = FileSource::open(path);
        source_ = ownFile_;
        if (source_ == nullptr) return -1;
    }
    unitSize_ = cset == KX_CSET_UTF16 ? 2 : 1;
    msbFirst_ = false;
    readSize_ = bufferSize_;
    resetWindow(0);
    return 0;
}

int32_t KXFileProxy::openfile(const char* path, const char* mode, KX_CSET cset) {
    if (path == nullptr) return -1;
    KXWString wide;
    wide.Assign(path, KX_CSET_DEFAULT);
    return openfile(wide.c_str(), mode, cset);
}

int32_t KXFileProxy::close(bool keepBuffer) {
    if (publishedEntry_ != nullptr) {
        KXSources::detach(publishedEntry_, publishedAt_, this);
        publishedEntry_ = nullptr;
    }
    const bool wasOpen = source_ != nullptr;
    delete ownFile_;
    ownFile_ = nullptr;
    source_ = nullptr;
    if (!keepBuffer) {
        delete[] storage_;
        storage_ = nullptr;
        capacity_ = 0;
    }
    resetWindow(0);
    return wasOpen ? 0 : -1;
}

void KXFileProxy::setBufferSize(int32_t bytes) {
    bufferSize_ = std::clamp(bytes, kMinBufferSize, kMaxBufferSize);
    readSize_ = bufferSize_;
}

void KXFileProxy::setMSBFirst(bool on) {
    if (on == msbFirst_) return;
    msbFirst_ = on;
    // The units already decoded were put in the machine's order from the other one.
    if (unitSize_ == 2)
        for (int32_t i = pos_ / 2; i < end_ / 2; ++i)
            storage_[i] = static_cast<char16_t>(storage_[i] << 8 | storage_[i] >> 8);
}

void KXFileProxy::resetWindow(int64_t position) {
    start_ = position;
    pos_ = end_ = filled_ = 0;
    lastRead_ = false;
}

void KXFileProxy::makeRoom() {
    // Keep the window and the character before it, which wputBack may give back.
    const int32_t keepFrom = pos_ >= unitSize_ ? pos_ - unitSize_ : 0;
    if (keepFrom > 0) {
        std::memmove(bytes(), bytes() + keepFrom, static_cast<size_t>(filled_ - keepFrom));
        start_ += keepFrom;
        pos_ -= keepFrom;
        end_ -= keepFrom;
        filled_ -= keepFrom;
    }
    if (capacity_ - filled_ >= readSize_) return;
    // Room for the unit kept before the window too: the next read of this size fits
    // without growing, and a buffer kept over a close serves the next source as it is.
    const int32_t capacity = std::max(filled_ + readSize_, capacity_ * 2) + kKeptUnit;
    auto* storage = new char16_t[static_cast<size_t>(capacity + kPadding + 1) / 2];
    if (storage_ != nullptr) std::memcpy(storage, storage_, static_cast<size_t>(filled_));
    delete[] storage_;
    storage_ = storage;
    capacity_ = capacity;
}

bool KXFileProxy::fill() {
    if (source_ == nullptr) return false;
    makeRoom();
    const int32_t room = capacity_ - filled_;
    const int32_t n = source_->readAt(start_ + filled_, bytes() + filled_, room);
    if (n <= 0) return false;
    filled_ += n;
    std::memset(bytes() + filled_, 0, kPadding);  // what scans past the end read is known
    if (n == room && readSize_ < kLongRead) readSize_ = std::min(readSize_ * 2, kLongRead);
    const int32_t before = end_;
    decode();
    // A lone byte of a unit is no character yet: read on for its other half.
    return end_ > before || fill();
}

void KXFileProxy::decode() {
    if (unitSize_ == 1) {
        end_ = filled_;
        return;
    }
    const int32_t decoded = filled_ & ~1;
    if (msbFirst_ != machineIsMSBFirst())
        for (int32_t i = end_ / 2; i < decoded / 2; ++i)
            storage_[i] = static_cast<char16_t>(storage_[i] << 8 | storage_[i] >> 8);
    end_ = decoded;
}

char16_t KXFileProxy::wgetchSlow() {
    if (!fill()) {
        lastRead_ = false;
        return kEndOfData;
    }
    return wgetch();
}

void KXFileProxy::wputBack(char16_t c) {
    if (!lastRead_) return;
    lastRead_ = false;
    pos_ -= unitSize_;
    if (unitSize_ == 1) {
        bytes()[pos_] = static_cast<unsigned char>(c);
    } else {
        storage_[pos_ / 2] = c;
    }
}

int32_t KXFileProxy::read(char* buffer, int32_t count) {
    if (source_ == nullptr || buffer == nullptr || count < 0) return -1;
    int32_t done = 0;
    while (done < count && (pos_ < end_ || fill())) {
        const int32_t n = std::min(count - done, end_ - pos_);
        std::memcpy(buffer + done, bytes() + pos_, static_cast<size_t>(n));
        pos_ += n;
        done += n;
    }
    lastRead_ = false;
    return done;
}

int32_t KXFileProxy::read(char16_t* buffer, int32_t count) {
    if (source_ == nullptr || buffer == nullptr || count < 0) return -1;
    int32_t done = 0;
    while (done < count) {
        const char16_t c = wgetch();
        if (!lastRead_) break;
        buffer[done++] = c;
    }
    lastRead_ = false;
    return done;
}

int32_t KXFileProxy::seek(int64_t position, int32_t origin) {
    if (origin != 0 || position < 0 || source_ == nullptr) return -1;
    const int64_t at = position - start_;
    if (at >= 0 && at <= end_ && at % unitSize_ == 0) {
        pos_ = static_cast<int32_t>(at);
        lastRead_ = false;
    } else {
        resetWindow(position);
    }
    return 0;
}
