#include "runner.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

#include "filebuffer.h"
#include "forwardranges.h"
#include "kxapi/batcherr.h"
#include "rangecheck.h"
#include "rangejoin.h"

namespace {

// With N workers, a large file read message by message is cut into about 16 N ranges, so
// that the workers finish together, of this size at least and at most.
constexpr int64_t kLeastRange = int64_t{4} << 20;
constexpr int64_t kMostRange = int64_t{64} << 20;

// What a worker's validators read: a name no file is given by.
std::u16string sourceName(size_t worker) {
    const std::string name = "kxvalidate:source:" + std::to_string(worker);
    return std::u16string(name.begin(), name.end());
}

// A worker's task: a whole file, or one range of a file cut into ranges.
struct Task {
    size_t file = 0;
    int64_t begin = 0, end = -1;  // end -1: the whole file
    FileBuffer buffer;
    std::optional<RangeEnd> range;  // set before buffer is told the range is done
};

// Every file's tasks, in the order of the files and their ranges.
std::vector<std::unique_ptr<Task>> plan(const std::vector<std::string>& files,
                                        const Settings& settings, size_t workers) {
    std::vector<std::unique_ptr<Task>> tasks;
    for (size_t i = 0; i < files.size(); ++i) {
        std::vector<std::pair<int64_t, int64_t>> ranges;
        const int64_t size = presentedSize(files[i]);
        const int64_t chunk =
            std::clamp(size / static_cast<int64_t>(16 * workers), kLeastRange, kMostRange);
        if (workers > 1 && size > chunk) ranges = rangesOf(files[i], settings, chunk);
        if (ranges.empty()) ranges.emplace_back(0, -1);
        for (const auto& [begin, end] : ranges) {
            tasks.push_back(std::make_unique<Task>());
            tasks.back()->file = i;
            tasks.back()->begin = begin;
            tasks.back()->end = end;
        }
    }
    return tasks;
}

void run(Task& task, const std::string& path, const Settings& settings, Validators& validators,
         const std::u16string& name) {
    if (task.end < 0) {
        checkFile(path, settings, validators, name, task.buffer);
        return;
    }
    RangeRecord record(task.buffer);
    task.range = checkRange(path, task.begin, task.end, settings, validators, name, record);
    task.buffer.fileDone(task.range ? task.range->end : FileEnd{});
}

}  // namespace

bool validateFiles(const Plugin& plugin, const ValidatorOptions& options, const Settings& settings,
                   const std::vector<std::string>& files, int jobs, Sink& sink,
                   const std::atomic<bool>& stop, std::string& why) {
    const size_t asked = static_cast<size_t>(jobs < 1 ? 1 : jobs);
    // Made on this thread; each is then used by one worker only.
    SchemaSnapshots snapshots;
    std::vector<std::unique_ptr<Validators>> pools;
    const auto pool = [&](size_t i) -> Validators& {
        while (pools.size() <= i)
            pools.push_back(std::make_unique<Validators>(plugin, options, snapshots));
        return *pools[i];
    };
    if (asked == 1 || files.size() == 0) {
        for (const std::string& file : files) {
            if (stop) break;
            checkFile(file, settings, pool(0), sourceName(0), sink);
        }
        return true;
    }
    if (files.size() == 1 && presentedSize(files[0]) < 0) {
        std::vector<Worker> workers;
        for (size_t w = 0; w <= asked; ++w) workers.push_back({&pool(w), sourceName(w)});
        return validateForward(files[0], settings, workers, sink, why);
    }
    Settings spread = settings;
    spread.readAhead = files.size() < asked;  // a worker to spare for a stream's reading
    const std::vector<std::unique_ptr<Task>> tasks = plan(files, spread, asked);
    const size_t workers = std::min(tasks.size(), asked);
    pool(workers);  // one more, for this thread: made before the workers start
    std::atomic<size_t> next{0};
    std::atomic<bool> quit{false};
    // Per file: read again from one of its ranges on, so its later ranges are not begun.
    std::vector<std::atomic<bool>> redone(files.size());
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (size_t i = next++; i < tasks.size(); i = next++) {
                Task& task = *tasks[i];
                if (quit || redone[task.file]) {  // nothing more is written: done at once
                    task.buffer.fileDone(FileEnd{});
                    continue;
                }
                run(task, files[task.file], spread, *pools[w], sourceName(w));
            }
        });
    }
    // Drained so that its worker is never left waiting.
    const auto drain = [](Task& task) {
        class Nowhere : public Sink {
            void finding(const std::string&, const Finding&) override {}
            void fileDone(const FileEnd&) override {}
        } nowhere;
        std::string ignored;
        task.buffer.replay(nowhere, ignored);
    };
    bool ok = true;
    for (size_t i = 0; i < tasks.size();) {
        Task& first = *tasks[i];
        size_t after = i + 1;  // the next file's first task
        while (after < tasks.size() && tasks[after]->file == first.file) ++after;
        if (stop || !ok) {
            quit = true;
            for (; i < after; ++i) drain(*tasks[i]);
            continue;
        }
        if (first.end < 0) {
            ok = first.buffer.replay(sink, why);
            ++i;
            continue;
        }
        RangeJoin join(sink, settings.messagesShown);
        for (; i < after; ++i) {
            Task& task = *tasks[i];
            task.buffer.waitDone();
            if (!joins(task.range, &task == &first, i + 1 == after)) break;
            join.startRange(task.begin);
            ok = task.buffer.replay(join, why) && ok;
            join.endRange(*task.range);
        }
        if (i == after) {
            join.fileDone();
            continue;
        }
        // A range that does not join: the file is read again from that range on, here.
        redone[first.file] = true;
        const std::string& path = files[first.file];
        const int64_t begin = tasks[i]->begin;
        for (; i < after; ++i) drain(*tasks[i]);
        Validators& here = pool(workers);
        if (begin == 0) {
            checkFile(path, settings, here, sourceName(workers), sink);
            continue;
        }
        join.startRange(begin);
        const int64_t size = presentedSize(path);
        const std::optional<RangeEnd> rest =
            checkRange(path, begin, size, settings, here, sourceName(workers), join);
        if (rest)
            join.endRange(*rest);
        else
            join.stopped("the file changed while it was read");
        join.fileDone();
    }
    for (std::thread& t : threads) t.join();
    return ok;
}
