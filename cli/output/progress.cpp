/*
 * Draws and clears the progress line. Meters call add with what they counted since they last told,
 * from any thread. The atomic totals take every call, but only a caller that gets the mutex
 * without waiting, and finds the due time passed, draws the line. The first drawing comes after
 * kQuiet and the next ones every kRefresh. pause takes the mutex, wipes the line and returns the
 * lock, so the program's own output goes out while no line is drawn.
 */
#include "progress.h"

#include <cinttypes>
#include <limits>

namespace {

constexpr auto kQuiet = std::chrono::seconds(1);  // a run shorter than this shows nothing
constexpr auto kRefresh = std::chrono::milliseconds(250);

}  // namespace

// For example, 100 MB read of 200 MB in 2 seconds gives 50 MB/s, and (200 - 100) MB / 50 MB/s
// rounds to 2 seconds, shown as "0:02 left".
std::string progressText(int64_t bytes, int64_t total, int64_t messages, double seconds) {
    char text[160];
    int n = total >= 0
                ? std::snprintf(text, sizeof text, "%.1f of %.1f MB", bytes / 1e6, total / 1e6)
                : std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    n += std::snprintf(text + n, sizeof text - n, ", %" PRId64 " message%s", messages,
                       messages == 1 ? "" : "s");
    // With no time passed, the rate is 0 and both the rate and the time left are omitted.
    const double rate = seconds > 0 ? bytes / seconds : 0;
    if (rate > 0) n += std::snprintf(text + n, sizeof text - n, ", %.1f MB/s", rate / 1e6);
    // With total -1, total is never at least bytes, so no time left is shown.
    if (rate > 0 && total >= bytes) {
        const auto left = static_cast<int64_t>((total - bytes) / rate + 0.5);
        std::snprintf(text + n, sizeof text - n, ", %" PRId64 ":%02d left", left / 60,
                      static_cast<int>(left % 60));
    }
    return text;
}

Progress::Progress(std::FILE* out, int64_t total)
    : out_(out), total_(total), start_(Clock::now()), due_(start_ + kQuiet) {}

void Progress::add(int64_t bytes, int64_t messages) {
    bytes_ += bytes;
    messages_ += messages;
    // Another thread drawing, or the program writing: this turn is skipped.
    const std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock) return;
    const Clock::time_point now = Clock::now();
    if (now < due_) return;
    due_ = now + kRefresh;
    const std::string text =
        "kxvalidate: " + progressText(bytes_, total_, messages_,
                                      std::chrono::duration<double>(now - start_).count());
    // Padded over what a longer line left; the cursor stays at its start.
    const std::string padding(shown_ > text.size() ? shown_ - text.size() : 0, ' ');
    // The leading carriage return draws over the old line, and the trailing one puts the cursor
    // back at the line's start.
    std::fprintf(out_, "\r%s%s\r", text.c_str(), padding.c_str());
    std::fflush(out_);
    shown_ = text.size();
}

std::unique_lock<std::mutex> Progress::pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (shown_ > 0) {
        std::fprintf(out_, "\r%s\r", std::string(shown_, ' ').c_str());
        std::fflush(out_);
        shown_ = 0;
    }
    return lock;
}

Meter::Meter(Progress* progress)
    : progress_(progress),
      due_(progress != nullptr ? kStep : std::numeric_limits<int64_t>::max()) {}

Meter::~Meter() {
    if (progress_ != nullptr) tell();
}

void Meter::tell() {
    // Only the change since the last tell is sent, so counts that were sent before are not added
    // twice.
    progress_->add(bytes_ - toldBytes_, messages_ - toldMessages_);
    toldBytes_ = bytes_;
    toldMessages_ = messages_;
    // The next tell comes once kStep more bytes have been read past the current count.
    due_ = bytes_ + kStep;
}
