/*
 * Runs the file checks on up to jobs worker threads, each with its own validator pool and source
 * name, but hands the results to the callback strictly in file order on the calling thread.
 * Workers take the next index from an atomic counter and store their results under a mutex. The
 * caller waits on a condition variable for each index in turn.
 */
#include "runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What a worker's validators read: a name no file is given by.
std::u16string sourceName(size_t worker) {
    const std::string name = "kxvalidate:source:" + std::to_string(worker);
    return std::u16string(name.begin(), name.end());
}

}  // namespace

void validateFiles(const Plugin& plugin, const ValidatorOptions& options, const Settings& settings,
                   const std::vector<std::string>& files, int jobs,
                   const std::function<void(const FileResult&)>& done) {
    // A jobs value below 1 counts as 1, and there are never more workers than files: 3 files with
    // 8 jobs give 3 workers.
    const size_t workers = std::min(files.size(), static_cast<size_t>(jobs < 1 ? 1 : jobs));
    // Made on this thread; each is then used by one worker only.
    SchemaSnapshots snapshots;
    std::vector<std::unique_ptr<Validators>> pools;
    for (size_t i = 0; i < workers; ++i)
        pools.push_back(std::make_unique<Validators>(plugin, options, snapshots));
    // A single worker runs on the calling thread, with no threads and no locking.
    if (workers <= 1) {
        for (const std::string& file : files)
            done(checkFile(file, settings, *pools[0], sourceName(0)));
        return;
    }
    std::vector<FileResult> results(files.size());
    std::vector<bool> finished(files.size(), false);
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (size_t i = next++; i < files.size(); i = next++) {
                FileResult result = checkFile(files[i], settings, *pools[w], sourceName(w));
                const std::lock_guard<std::mutex> lock(mutex);
                results[i] = std::move(result);
                finished[i] = true;
                ready.notify_one();
            }
        });
    }
    for (size_t i = 0; i < files.size(); ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        // Results that finish out of order wait in results until their turn comes.
        ready.wait(lock, [&] { return finished[i]; });
        FileResult result = std::move(results[i]);
        lock.unlock();
        done(result);
    }
    for (std::thread& t : threads) t.join();
}
