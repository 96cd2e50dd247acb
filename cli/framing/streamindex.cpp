/*
 * Indexes a stream of fields as its bytes pass, so that a Finder can later resume near any unit
 * instead of rescanning from the start. see() copies passing bytes into a ring and turns them into
 * units. index() runs those units either through the full Finder (find) or through a fast look
 * that follows only "<SOH>8=" starts, BeginString values and column counts, passing quiet blocks
 * with SSE2 or AVX2. The look hands back to the Finder, rebuilt from the last message start by
 * slowFrom(), at any line break, unexpected "8=", overlong message or BeginString not ended by
 * SOH. Both paths leave checkpoints at least sizes.gap units apart: finder copies from the slow
 * path and message starts from the fast one. resume() loads the latest checkpoint before a unit.
 */
#include "streamindex.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Bytes read per call while the feed catches a Finder up.
constexpr int32_t kChunk = 1 << 16;
// The longest BeginString remembered.
constexpr size_t kBeginShown = 16;

inline bool isAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// What a BeginString value may hold before its delimiter, as a Finder reads it.
template <typename Unit>
bool beforeDelimiter(Unit c) {
    // NUL and units that start no character pass too, so a multi-unit character never ends the
    // value.
    return isAlnum(c) || c == u'.' || c == u'=' || c == 0 || !startsCharacter(c);
}

#if defined(__SSE2__)
// Bytes 16 at a time, bytes[-2] and bytes[-1] readable: "8=" not after a digit (most are a
// tag's end).
inline __m128i eightEquals(const unsigned char* bytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes - 1));
    const __m128i pp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes - 2));
    // digit is the byte two back minus '0'; it is a digit exactly when that unsigned difference is
    // at most 9, which min with 9 leaves unchanged. Example: in "18=" the '1' is a digit, so the
    // '=' after "8" is not marked.
    const __m128i digit = _mm_sub_epi8(pp, _mm_set1_epi8('0'));
    const __m128i afterDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    return _mm_andnot_si128(afterDigit, _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')),
                                                      _mm_cmpeq_epi8(p, _mm_set1_epi8('8'))));
}

// What a look must see in 16 bytes: such "8=", line breaks, and bytes past ASCII (sign bits).
inline __m128i attention(const unsigned char* bytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // Compared masks are all ones per matching byte, and v has its sign bit set for bytes of 0x80
    // and up; movemask reads only sign bits.
    return _mm_or_si128(_mm_or_si128(eightEquals(bytes), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                        v);
}

// From `at`, past blocks of 32 bytes with nothing to see.
size_t quietUntilSse2(const unsigned char* bytes, size_t at, size_t count) {
    // Stops at the first 32-byte block with any bit set, or where fewer than 32 bytes remain for
    // the caller to finish another way.
    for (; at + 32 <= count; at += 32)
        if (_mm_movemask_epi8(_mm_or_si128(attention(bytes + at), attention(bytes + at + 16))))
            break;
    return at;
}

#if defined(__x86_64__) || defined(__i386__)
// The same, 32 bytes at once where the processor can.
__attribute__((target("avx2"))) size_t quietUntilAvx2(const unsigned char* bytes, size_t at,
                                                      size_t count) {
    // The same tests as eightEquals() and attention() on 32 bytes, so bytes at - 1 and at - 2 must
    // be readable.
    for (; at + 32 <= count; at += 32) {
        const auto* block = reinterpret_cast<const __m256i*>(bytes + at);
        const __m256i v = _mm256_loadu_si256(block);
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at - 1));
        const __m256i pp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at - 2));
        const __m256i digit = _mm256_sub_epi8(pp, _mm256_set1_epi8('0'));
        const __m256i afterDigit =
            _mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit);
        const __m256i pairs = _mm256_andnot_si256(
            afterDigit, _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('=')),
                                         _mm256_cmpeq_epi8(p, _mm256_set1_epi8('8'))));
        const __m256i seen = _mm256_or_si256(
            _mm256_or_si256(pairs, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))), v);
        if (_mm256_movemask_epi8(seen) != 0) break;
    }
    return at;
}
#endif

// Masks of 16 bytes at `bytes`: what a look must see (hits), and UTF-8 continuation bytes.
uint32_t block(const unsigned char* bytes, uint32_t& later) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // Signed bytes below -64 are 0x80 to 0xBF, the UTF-8 continuation bytes, which start no
    // character.
    later = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
    return static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(eightEquals(bytes), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
}

// The same for 8 UTF-16 units, units[-2] and units[-1] readable; low surrogates are
// continuations. One bit a unit.
inline __m128i wideHits(const char16_t* units) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units - 1));
    const __m128i pp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units - 2));
    // Saturating subtraction of 9 leaves zero exactly when the unit two back minus '0' is at most
    // 9, a digit.
    const __m128i digit =
        _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(pp, _mm_set1_epi16('0')), _mm_set1_epi16(9)),
                        _mm_setzero_si128());
    const __m128i pairs =
        _mm_andnot_si128(digit, _mm_and_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('=')),
                                              _mm_cmpeq_epi16(p, _mm_set1_epi16('8'))));
    return _mm_or_si128(pairs, _mm_cmpeq_epi16(v, _mm_set1_epi16('\n')));
}

// Units from 0xDC00 to 0xDFFF, the second half of a surrogate pair, marked all ones.
inline __m128i lowSurrogates(const char16_t* units) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    return _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFC00))),
                           _mm_set1_epi16(static_cast<short>(0xDC00)));
}

// Packing each 16-bit mask to a byte keeps all ones as all ones, giving one movemask bit per unit
// in the low 8 bits.
uint32_t unitBits(__m128i mask) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask, _mm_setzero_si128())));
}

uint32_t block(const char16_t* units, uint32_t& later) {
    later = unitBits(lowSurrogates(units));
    return unitBits(wideHits(units));
}

size_t quietUntil(const char16_t* units, size_t at, size_t count) {
    // Blocks of 16 units, where low surrogates count as something to see because each must be
    // counted for the column.
    for (; at + 16 <= count; at += 16) {
        const __m128i seen =
            _mm_or_si128(_mm_or_si128(wideHits(units + at), lowSurrogates(units + at)),
                         _mm_or_si128(wideHits(units + at + 8), lowSurrogates(units + at + 8)));
        if (_mm_movemask_epi8(seen) != 0) break;
    }
    return at;
}

size_t quietUntil(const unsigned char* bytes, size_t at, size_t count) {
#if defined(__x86_64__) || defined(__i386__)
    // The widest routine is chosen once, at the first call, from what the processor reports.
    static const auto widest = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? quietUntilAvx2 : quietUntilSse2;
    }();
    return widest(bytes, at, count);
#else
    return quietUntilSse2(bytes, at, count);
#endif
}
#endif

}  // namespace

// Catches the finder up to `unit` by reading bytes from the finder's offset, converting them to
// units and scanning them. With toMessageEnd it stops as soon as a message has ended. It returns
// false when the source gives less than one unit, at the end of the data or on failure.
template <typename Unit>
bool UnitFeed<Unit>::feed(Finder<Unit>& finder, int64_t unit, bool toMessageEnd) {
    constexpr int64_t kUnit = sizeof(Unit);
    read_.resize(kChunk);
    units_.resize(kChunk / kUnit);
    while (finder.offset() < unit) {
        const int64_t want = std::min<int64_t>(unit - finder.offset(), kChunk / kUnit);
        const int32_t n = bytes_.readAt(finder.offset() * kUnit, read_.data(),
                                        static_cast<int32_t>(want * kUnit));
        if (n < kUnit) return false;
        // A trailing partial unit is not converted; the next read starts again at the finder's
        // offset.
        const size_t count = static_cast<size_t>(n / kUnit);
        for (size_t i = 0; i < count; ++i) units_[i] = unitAt(&read_[i * kUnit]);
        for (size_t done = 0; done < count;) {
            done += finder.scan(units_.data() + done, count - done);
            if (toMessageEnd && finder.ended()) return true;
        }
    }
    return true;
}

// span_ is a quarter of the held bytes, in units. A message longer than that goes to the Finder,
// keeping the message being looked at well within the ring. next_ and the finder both start past
// any byte order mark.
template <typename Unit>
StreamIndex<Unit>::StreamIndex(KXByteSource& ahead, bool msbFirst, int64_t byteOrderMark,
                               IndexSizes sizes)
    : ahead_(ahead),
      sizes_(sizes),
      span_(sizes.held / 4 / int64_t{sizeof(Unit)}),
      msbFirst_(msbFirst),
      byteOrderMark_(byteOrderMark),
      ring_(sizes.held),
      feed_(held_, msbFirst),
      next_(byteOrderMark) {
    finder_.skipByteOrderMark(byteOrderMark);
}

template <typename Unit>
int32_t StreamIndex<Unit>::Held::readAt(int64_t offset, void* buffer, int32_t count) {
    const ByteRing& ring = index_.ring_;
    if (offset < ring.start() || count < 0) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    int32_t n = offset < ring.end() ? ring.copy(offset, out, count) : 0;
    while (n < count) {
        const int32_t more = index_.ahead_.readAt(offset + n, out + n, count - n);
        if (more <= 0) return n > 0 ? n : more;
        n += more;
    }
    return n;
}

template <typename Unit>
void StreamIndex<Unit>::see(int64_t offset, const unsigned char* bytes, size_t count) {
    constexpr int64_t kUnit = sizeof(Unit);
    // Bytes already in the ring, as when a reader goes back, are ignored.
    if (lost_ || offset + static_cast<int64_t>(count) <= ring_.end()) return;
    if (offset > ring_.end()) {  // skipped bytes: nothing after them is placed
        // Once lost_, indexing stops for good and resume() finds no checkpoint.
        lost_ = true;
        checkpoints_.clear();
        return;
    }
    // The part of the bytes the ring already holds is skipped.
    const auto skip = static_cast<size_t>(ring_.end() - offset);
    bytes += skip;
    count -= skip;
    while (count > 0) {
        // A piece at a time, so that the message being looked at stays held.
        const size_t n = std::min<size_t>(count, static_cast<size_t>(sizes_.held / 4));
        // onDrop_ runs before an append pushes the ring past its size, while the bytes about to go
        // are still held.
        if (ring_.end() + static_cast<int64_t>(n) - ring_.start() > sizes_.held && onDrop_)
            onDrop_();
        const int64_t first = ring_.end();
        ring_.append(bytes, n);
        // A checkpoint whose bytes have left the ring can no longer be resumed from.
        while (!checkpoints_.empty() && checkpoints_.front().at.offset * kUnit < ring_.start())
            checkpoints_.pop_front();
        if constexpr (sizeof(Unit) == 1) {
            // Units before next_, such as a byte order mark at the start, are not indexed; the
            // clamp keeps `from` within the piece.
            const auto from = static_cast<size_t>(std::clamp<int64_t>(next_ - first, 0, n));
            index(bytes + from, n - from);
        } else {
            if (units_.size() < n / 2 + 1) units_.resize(n / 2 + 1);
            size_t made = 0;
            size_t i = 0;
            int64_t unit = first / 2;  // of the first whole unit
            // An odd byte left from the last piece pairs with this piece's first byte, and that
            // unit began at first / 2. Example: byte 6 left over and first 7 give unit 3; with
            // none left, first 8 gives (8 + 1) / 2 = 4.
            if (oddByte_ >= 0) {
                const unsigned char pair[2] = {static_cast<unsigned char>(oddByte_), bytes[0]};
                units_[made++] = feed_.unitAt(pair);
                oddByte_ = -1;
                i = 1;
            } else {
                unit = (first + 1) / 2;
            }
            for (; i + 1 < n; i += 2) units_[made++] = feed_.unitAt(bytes + i);
            // A last unpaired byte waits for the next piece.
            if (i < n) oddByte_ = bytes[i];
            const auto from = static_cast<size_t>(
                std::clamp<int64_t>(next_ - unit, 0, static_cast<int64_t>(made)));
            index(units_.data() + from, made - from);
        }
        bytes += n;
        count -= n;
    }
}

template <typename Unit>
void StreamIndex<Unit>::index(const Unit* units, size_t count) {
    // Each path consumes units until it hands over: look() stops where it falls back to the
    // Finder, find() where the look can take over.
    for (size_t i = 0; i < count;) {
        const size_t n = fast_ ? look(units + i, count - i) : find(units + i, count - i);
        i += n;
        next_ += static_cast<int64_t>(n);
    }
}

template <typename Unit>
bool StreamIndex<Unit>::farFromLast(int64_t offset) const {
    // A checkpoint is added when there is none yet or when the last is at least sizes.gap units
    // back, which bounds their number.
    return checkpoints_.empty() || offset - checkpoints_.back().at.offset >= sizes_.gap;
}

template <typename Unit>
size_t StreamIndex<Unit>::find(const Unit* units, size_t count) {
    size_t i = 0;
    while (i < count) {
        i += finder_.scan(units + i, count - i);
        const MessageInfo& m = finder_.message();
        const int64_t at = next_ + static_cast<int64_t>(i);
        // The finder has just read a message's "8=" and stopped after it. The look may take over
        // only when SOH precedes that "8", read from this piece or, if it lies before the piece,
        // through held_.
        if (finder_.started() && m.start == at - 2 && m.start > 0) {
            const int64_t soh = m.start - 1;
            Unit before = 0;
            if (soh >= next_) {
                before = units[soh - next_];
            } else {
                unsigned char bytes[2] = {};
                if (held_.readAt(soh * int64_t{sizeof(Unit)}, bytes, sizeof(Unit)) ==
                    static_cast<int32_t>(sizeof(Unit)))
                    before = feed_.unitAt(bytes);
            }
            if (before == Delimiter::kSoh) {
                // The look starts after "8=", with the BeginString's delimiter still to come;
                // messagesBefore is the finder's message number less one.
                start_ = {m.start, m.line, m.column, m.number - 1};
                nonStarts_ = 0;
                before2_ = u'8';
                before1_ = u'=';
                delimiterPending_ = true;
                fast_ = true;
                // A checkpoint made here holds only a place; resume() rebuilds the finder there.
                if (farFromLast(start_.offset)) checkpoints_.push_back({start_, nullptr});
                return i;
            }
        }
        // Elsewhere the checkpoint keeps a copy of the whole finder, since its place may lie
        // inside a message.
        if (farFromLast(at))
            checkpoints_.push_back({{at}, std::make_shared<const Finder<Unit>>(finder_)});
    }
    return i;
}

template <typename Unit>
void StreamIndex<Unit>::slowFrom(int64_t at) {
    // Rewinds the finder to the current message's start and feeds it up to `at` from held_, so the
    // Finder judges the whole message and not just its rest.
    finder_.resumeAt(start_.offset, start_.line, start_.column, start_.messagesBefore);
    feed_.feed(finder_, at);
    fast_ = false;
}

template <typename Unit>
void StreamIndex<Unit>::messageStarts(int64_t at) {
    // The look sees no line break, so the column is the last start's plus the units between, less
    // those that start no character. Example: a start at column 1 and offset 100, then one at 180
    // with 2 continuation bytes between, gives column 79.
    start_ = {at, start_.line, start_.column + (at - start_.offset) - nonStarts_,
              start_.messagesBefore + 1};
    nonStarts_ = 0;
    delimiterPending_ = true;
    if (farFromLast(at)) checkpoints_.push_back({start_, nullptr});
}

template <typename Unit>
bool StreamIndex<Unit>::lookAt(char16_t u, int64_t at) {
    // A line break, or a message longer than span_, needs the Finder.
    if (u == u'\n' || at - start_.offset > span_) return false;
    // Past "8=", the BeginString value may hold only what beforeDelimiter() allows until its SOH.
    if (delimiterPending_ && at >= start_.offset + 2 && !beforeDelimiter(static_cast<Unit>(u))) {
        if (u != Delimiter::kSoh) return false;
        delimiterPending_ = false;
    }
    // An "8=" inside the message starts the next one after SOH and ends a longer tag after a
    // letter or digit; anything else needs the Finder.
    if (u == u'=' && before1_ == u'8' && at - 1 > start_.offset) {
        if (before2_ == Delimiter::kSoh) {
            messageStarts(at - 1);
        } else if (!isAlnum(before2_)) {
            return false;
        }
    }
    // Units that start no character are counted for the next start's column.
    if (!startsCharacter(static_cast<Unit>(u))) ++nonStarts_;
    before2_ = before1_;
    before1_ = u;
    return true;
}

// The look, a block at a time where nothing in it needs a decision.
template <typename Unit>
size_t StreamIndex<Unit>::look(const Unit* units, size_t count) {
    size_t i = 0;
    const auto slowAt = [this](size_t at) {
        slowFrom(next_ + static_cast<int64_t>(at));
        return at;
    };
    // The first two units go one at a time so that block loads can read two units back within the
    // piece; a pending BeginString is also followed unit by unit.
    for (; i < count && (i < 2 || delimiterPending_); ++i)
        if (!lookAt(units[i], next_ + static_cast<int64_t>(i))) return slowAt(i);
#if defined(__SSE2__)
    // The span is checked unit by unit, at least once a call.
    constexpr size_t kBlock = 16 / sizeof(Unit);
    for (; (i = quietUntil(units, i, count)) + kBlock <= count; i += kBlock) {
        const int64_t at = next_ + static_cast<int64_t>(i);
        uint32_t later = 0;
        uint32_t hits = block(units + i, later);
        for (; hits != 0; hits &= hits - 1) {
            const auto k = static_cast<uint32_t>(__builtin_ctz(hits));
            if (later != 0) {  // characters of more than one byte: rare in FIX
                const uint32_t below = (1u << k) - 1;
                // Continuation units before hit k are added now, so messageStarts() sees the
                // column up to it; the block's remaining ones are added after the hits.
                nonStarts_ += __builtin_popcount(later & below);
                later &= ~below;
            }
            const size_t j = i + k;
            if (units[j] == '\n') return slowAt(j);
            if (at + k - 1 <= start_.offset) continue;  // the message's own "8="
            // eightEquals() already excluded a digit two back, so only a letter here means a
            // longer tag.
            if (units[j - 2] != Delimiter::kSoh) {
                if (!isAlnum(units[j - 2])) return slowAt(j);
                continue;
            }
            messageStarts(at + k - 1);
            // Messages mostly repeat the last BeginString: its units and SOH, looked at once.
            const size_t known = begin_.size();
            // begin_ holds the last BeginString value with its SOH, so a match ends the pending
            // value at once.
            if (known > 0 && j + 1 + known <= count &&
                std::memcmp(units + j + 1, begin_.data(), known * sizeof(Unit)) == 0) {
                delimiterPending_ = false;
                continue;
            }
            // Otherwise the value is read to its delimiter, and one that is not SOH hands back to
            // the Finder at the value's start.
            size_t d = j + 1;
            while (d < count && beforeDelimiter(units[d])) ++d;
            if (d < count) {
                if (units[d] != Delimiter::kSoh) return slowAt(j + 1);
                delimiterPending_ = false;
                // Only a value of up to kBeginShown units, its SOH included, is remembered.
                if (d - j <= kBeginShown) begin_.assign(units + j + 1, units + d + 1);
            }
        }
        if (later != 0) nonStarts_ += __builtin_popcount(later);
        if (delimiterPending_) {  // the rest of the data holds the BeginString still
            // The block's hits are all handled, so the unit loop below goes on after the block.
            i += kBlock;
            break;
        }
    }
    // The unit loop and the next call need the last two units looked at.
    if (i >= 2) {
        before2_ = units[i - 2];
        before1_ = units[i - 1];
    }
#endif
    for (; i < count; ++i)
        if (!lookAt(units[i], next_ + static_cast<int64_t>(i))) return slowAt(i);
    return count;
}

template <typename Unit>
bool StreamIndex<Unit>::resume(int64_t unit, int64_t after, Finder<Unit>& finder) const {
    // Finds the latest checkpoint at or before `unit`; upper_bound relies on the checkpoints being
    // kept in rising offset order.
    const auto later =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), unit,
                         [](int64_t u, const Checkpoint& c) { return u < c.at.offset; });
    if (later == checkpoints_.begin()) return false;
    const Checkpoint& c = *std::prev(later);
    // A checkpoint not past `after` gains nothing over where the caller's finder stands, and
    // returning false leaves that finder untouched.
    if (c.at.offset <= after) return false;
    if (c.finder) {
        finder = *c.finder;
    } else {
        finder.resumeAt(c.at.offset, c.at.line, c.at.column, c.at.messagesBefore);
    }
    return true;
}

template class UnitFeed<unsigned char>;
template class UnitFeed<char16_t>;
template class StreamIndex<unsigned char>;
template class StreamIndex<char16_t>;
