#include "runner.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "filebuffer.h"

namespace {

// What a worker's validators read: a name no file is given by.
std::u16string sourceName(size_t worker) {
    const std::string name = "kxvalidate:source:" + std::to_string(worker);
    return std::u16string(name.begin(), name.end());
}

}  // namespace

bool validateFiles(const Plugin& plugin, const ValidatorOptions& options, const Settings& settings,
                   const std::vector<std::string>& files, int jobs, Sink& sink,
                   const std::atomic<bool>& stop, std::string& why) {
    const size_t workers = std::min(files.size(), static_cast<size_t>(jobs < 1 ? 1 : jobs));
    // Made on this thread; each is then used by one worker only.
    SchemaSnapshots snapshots;
    std::vector<std::unique_ptr<Validators>> pools;
    for (size_t i = 0; i < workers; ++i)
        pools.push_back(std::make_unique<Validators>(plugin, options, snapshots));
    if (workers <= 1) {
        for (const std::string& file : files) {
            if (stop) break;
            checkFile(file, settings, *pools[0], sourceName(0), sink);
        }
        return true;
    }
    std::vector<std::unique_ptr<FileBuffer>> buffers;
    for (size_t i = 0; i < files.size(); ++i) buffers.push_back(std::make_unique<FileBuffer>());
    std::atomic<size_t> next{0};
    std::atomic<bool> quit{false};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (size_t i = next++; i < files.size(); i = next++) {
                if (quit) {  // nothing more is written: done at once
                    buffers[i]->fileDone(FileEnd{});
                    continue;
                }
                checkFile(files[i], settings, *pools[w], sourceName(w), *buffers[i]);
            }
        });
    }
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        if (stop || !ok) {
            quit = true;
            // Drained so that its worker is never left waiting.
            class Nowhere : public Sink {
                void finding(const std::string&, const Finding&) override {}
                void fileDone(const FileEnd&) override {}
            } nowhere;
            std::string ignored;
            buffers[i]->replay(nowhere, ignored);
        } else {
            ok = buffers[i]->replay(sink, why);
        }
        buffers[i].reset();
    }
    for (std::thread& t : threads) t.join();
    return ok;
}
