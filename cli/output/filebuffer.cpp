/*
 * Turns a worker's Sink calls into length-prefixed records and lets the writing thread replay them
 * in order. Records collect in memory_ under mutex_; at kMemory they are appended to a temporary
 * file, and take drains the file before memory so their order holds. fileDone sets done_, which
 * ends the waits in take and waitDone. replay cuts the taken bytes at record boundaries, and play
 * reads each record's members back in the order the Writer wrote them.
 */
#include "filebuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The most read back from the spill file in one take.
constexpr size_t kRead = size_t{1} << 20;

// Stored as the one byte after the length.
enum class Event : char { Finding, Shown, FileDone };

// Records: a 4-byte length, then the event and its members in a fixed order.
class Writer {
  public:
    // Four zero bytes reserve room for the length, which done fills in; the event byte follows.
    explicit Writer(Event e) { bytes_.assign(4, '\0'), bytes_ += static_cast<char>(e); }
    // The int64_t's raw bytes in the machine's own order, read back by the same process.
    void number(int64_t n) { bytes_.append(reinterpret_cast<const char*>(&n), sizeof n); }
    void text(const std::string& s) {
        number(static_cast<int64_t>(s.size()));
        bytes_ += s;
    }
    // A presence flag first, then the members only when present; Reader::location mirrors this
    // order, so a change to one must change both.
    void location(const std::optional<Location>& at) {
        number(at ? 1 : 0);
        if (!at) return;
        number(at->offset), number(at->line), number(at->column), number(at->message);
        text(at->msgType), text(at->beginString), text(at->applVerId), text(at->field);
        number(at->atEnd ? 1 : 0);
    }
    std::string done() {
        // The length excludes its own 4 bytes; replay adds them back when stepping to the next
        // record.
        const auto length = static_cast<uint32_t>(bytes_.size() - 4);
        std::memcpy(&bytes_[0], &length, 4);
        return std::move(bytes_);
    }

  private:
    std::string bytes_;
};

class Reader {
  public:
    explicit Reader(const char* at) : at_(at) {}
    int64_t number() {
        int64_t n = 0;
        std::memcpy(&n, at_, sizeof n);
        at_ += sizeof n;
        return n;
    }
    std::string text() {
        const auto size = static_cast<size_t>(number());
        std::string s(at_, size);
        at_ += size;
        return s;
    }
    std::optional<Location> location() {
        if (number() == 0) return std::nullopt;
        Location at;
        at.offset = number(), at.line = number(), at.column = number(), at.message = number();
        at.msgType = text(), at.beginString = text(), at.applVerId = text();
        at.field = text(), at.atEnd = number() != 0;
        return at;
    }
    Event event() { return static_cast<Event>(*at_++); }

  private:
    const char* at_;
};

// These take wider offsets than fseek's long.
bool seekTo(std::FILE* file, int64_t offset) {
#if defined(_WIN32)
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// record points just past the length prefix; each case reads exactly the members the matching
// FileBuffer method wrote, in the same order.
void play(const char* record, Sink& to) {
    Reader r(record);
    switch (r.event()) {
        case Event::Finding: {
            const std::string source = r.text();
            Finding f;
            f.code = static_cast<KXFinding>(r.number());
            f.kind = static_cast<int32_t>(r.number());
            f.file = r.text();
            f.message = r.text();
            f.result = static_cast<int32_t>(r.number());
            f.where = r.location();
            f.note = r.text(), f.check = r.text();
            f.rejectReason = static_cast<int32_t>(r.number());
            f.msgTypeName = r.text(), f.fieldName = r.text(), f.valueMeaning = r.text();
            f.inStream = r.number() != 0;
            MessageIds& ids = f.ids;
            ids.msgSeqNum = r.text(), ids.sendingTime = r.text(), ids.clOrdId = r.text();
            ids.senderCompId = r.text(), ids.targetCompId = r.text();
            to.finding(source, f);
            break;
        }
        case Event::Shown: {
            const std::string source = r.text();
            ShownMessage m;
            m.start = *r.location();
            for (int64_t n = r.number(); n > 0; --n) {
                ShownField field;
                field.offset = r.number();
                field.tag = r.text();
                field.value = r.text();
                m.fields.push_back(std::move(field));
            }
            m.cut = r.number() != 0;
            m.prefix = r.text();
            to.shown(source, m);
            break;
        }
        case Event::FileDone: {
            FileEnd end;
            end.source = r.text();
            end.result = static_cast<int32_t>(r.number());
            end.findings = r.number();
            end.dictionaryFindings = r.number();
            FileSummary& s = end.summary;
            s.framing = r.text(), s.delimiter = r.text();
            s.messages = r.number(), s.messagesWithFindings = r.number();
            s.linesPassedOver = r.number();
            s.judged = r.number() != 0;
            to.fileDone(end);
            break;
        }
    }
}

}  // namespace

// Closing a tmpfile also removes it.
FileBuffer::~FileBuffer() {
    if (spill_ != nullptr) std::fclose(spill_);
}

void FileBuffer::finding(const std::string& source, const Finding& f) {
    Writer w(Event::Finding);
    w.text(source);
    w.number(static_cast<int64_t>(f.code)), w.number(f.kind);
    w.text(f.file), w.text(f.message), w.number(f.result);
    w.location(f.where);
    w.text(f.note), w.text(f.check), w.number(f.rejectReason);
    w.text(f.msgTypeName), w.text(f.fieldName), w.text(f.valueMeaning);
    w.number(f.inStream ? 1 : 0);
    const MessageIds& ids = f.ids;
    w.text(ids.msgSeqNum), w.text(ids.sendingTime), w.text(ids.clOrdId);
    w.text(ids.senderCompId), w.text(ids.targetCompId);
    record(w.done());
}

void FileBuffer::shown(const std::string& source, const ShownMessage& m) {
    Writer w(Event::Shown);
    w.text(source);
    w.location(m.start);
    w.number(static_cast<int64_t>(m.fields.size()));
    for (const ShownField& field : m.fields)
        w.number(field.offset), w.text(field.tag), w.text(field.value);
    w.number(m.cut ? 1 : 0);
    w.text(m.prefix);
    record(w.done());
}

void FileBuffer::fileDone(const FileEnd& end) {
    Writer w(Event::FileDone);
    w.text(end.source), w.number(end.result), w.number(end.findings);
    w.number(end.dictionaryFindings);
    const FileSummary& s = end.summary;
    w.text(s.framing), w.text(s.delimiter);
    w.number(s.messages), w.number(s.messagesWithFindings), w.number(s.linesPassedOver);
    w.number(s.judged ? 1 : 0);
    const std::string bytes = w.done();
    // Appended without the spill step, and done_ is set under the same lock, so a take that sees
    // done_ also sees this record.
    const std::lock_guard<std::mutex> lock(mutex_);
    memory_ += bytes;
    done_ = true;
    changed_.notify_all();
}

void FileBuffer::waitDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
}

void FileBuffer::record(const std::string& bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    memory_ += bytes;
    // Once error_ is set, spilling stops and records simply stay in memory.
    if (memory_.size() >= kMemory && error_.empty()) {
        if (spill_ == nullptr) spill_ = std::tmpfile();
        // Appended after whatever was read back: the reader seeks before each read.
        if (spill_ == nullptr || std::fseek(spill_, 0, SEEK_END) != 0 ||
            std::fwrite(memory_.data(), 1, memory_.size(), spill_) != memory_.size() ||
            std::fflush(spill_) != 0) {
            error_ = std::string("writing a temporary file failed: ") + std::strerror(errno);
        } else {
            // spilled_ grows only after a full, flushed write, so take never reads past what
            // reached the file.
            spilled_ += static_cast<int64_t>(memory_.size());
            memory_.clear();
        }
    }
    // Wakes the writing thread if it waits in take.
    changed_.notify_all();
}

bool FileBuffer::take(std::string& into) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return done_ || !memory_.empty() || replayed_ < spilled_; });
    if (replayed_ < spilled_) {
        // What went to the file came before what is in memory.
        const size_t want = static_cast<size_t>(std::min<int64_t>(spilled_ - replayed_, kRead));
        // Read onto the end of into, after any partial record still pending there.
        const size_t had = into.size();
        into.resize(had + want);
        // The seek is needed on every read, since record moves the shared file position to the end
        // when it appends.
        if (!seekTo(spill_, replayed_) || std::fread(&into[had], 1, want, spill_) != want) {
            error_ = std::string("reading a temporary file failed: ") + std::strerror(errno);
            into.resize(had);
            return false;
        }
        replayed_ += static_cast<int64_t>(want);
        return true;
    }
    if (memory_.empty()) return false;  // done, and all taken
    into += memory_;
    memory_.clear();
    return true;
}

bool FileBuffer::replay(Sink& to, std::string& why) {
    std::string pending;
    size_t at = 0;
    while (take(pending)) {
        // A record is played only once all of its 4 + length bytes are in pending; one split
        // across two takes waits for the next.
        while (pending.size() - at >= 4) {
            uint32_t length = 0;
            std::memcpy(&length, pending.data() + at, 4);
            if (pending.size() - at - 4 < length) break;
            play(pending.data() + at + 4, to);
            at += 4 + length;
        }
        // Drops the played records, keeping a partial tail for the next take.
        pending.erase(0, at);
        at = 0;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    // error_ may also hold a write failure from record.
    why = error_;
    return error_.empty();
}
