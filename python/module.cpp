// The native half of the Python module kxvfix: validates one file, or a byte range of one,
// with kxvalidate's own parts (command line, setup, framings, findings), the GIL released
// while it reads.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "collector.h"
#include "diagnostics.h"
#include "filecheck.h"
#include "findingqueue.h"
#include "input.h"
#include "members.h"
#include "paths_config.h"
#include "rangecheck.h"
#include "runsetup.h"
#include "schemasnapshots.h"

namespace py = pybind11;

namespace {

// Raised as kxvfix.SchemaError: a schema, dictionary or settings file that cannot be read.
struct SchemaFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The plug-in and the bundled files, found once from the package's root.
struct Installation {
    std::unique_ptr<Plugin> plugin;
    std::string schemaDir, dictionaryDir;
};

Installation& installation() {
    static Installation loaded;
    return loaded;
}

// root: the directory the program's layout starts from (the build tree, as kxvalidate's
// bin/ lies in it). Raises ImportError when the plug-in cannot be loaded.
void load(const std::string& root) {
    Installation& i = installation();
    if (i.plugin) return;
    auto plugin = std::make_unique<Plugin>(root + "/" KXVFIX_RELATIVE_PLUGIN);
    if (!plugin->error().empty()) throw py::import_error(plugin->error());
    logInCompilersForm();
    i.schemaDir = root + "/" KXVFIX_RELATIVE_SCHEMAS "/";
    i.dictionaryDir = root + "/" KXVFIX_RELATIVE_DICTIONARIES "/";
    i.plugin = std::move(plugin);
}

// The schema snapshots of the calls that run at once, one set shared by them all: a set of
// its own per call would withdraw, at its end, a name another call's validator reads. Made
// afresh once no call runs, so that an edited schema counts from the next call.
class SharedSnapshots {
  public:
    SharedSnapshots() {
        const std::lock_guard<std::mutex> lock(mutex());
        if (users()++ == 0) current() = std::make_unique<SchemaSnapshots>();
        snapshots_ = current().get();
    }
    SharedSnapshots(const SharedSnapshots&) = delete;
    SharedSnapshots& operator=(const SharedSnapshots&) = delete;
    ~SharedSnapshots() {
        const std::lock_guard<std::mutex> lock(mutex());
        if (--users() == 0) current().reset();
    }
    SchemaSnapshots& get() { return *snapshots_; }

  private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& users() {
        static int n = 0;
        return n;
    }
    static std::unique_ptr<SchemaSnapshots>& current() {
        static std::unique_ptr<SchemaSnapshots> s;
        return s;
    }
    SchemaSnapshots* snapshots_;
};

// The name a call publishes what it validates under: its own, as calls run at once.
std::u16string sourceName() {
    static std::atomic<uint64_t> calls{0};
    const std::string name = "kxvfix:source:" + std::to_string(calls++);
    return std::u16string(name.begin(), name.end());
}

[[noreturn]] void raiseOSError(int err, const std::string& why, const std::string& path) {
    // OSError picks its subclass by errno: FileNotFoundError, PermissionError ...
    PyErr_SetObject(PyExc_OSError, py::make_tuple(err, why, text(path)).ptr());
    throw py::error_already_set();
}

// A run prepared for one file: its setup and the validators it reads the file with.
struct Prepared {
    RunSetup setup;
    SharedSnapshots snapshots;
    std::unique_ptr<Validators> validators;
};

// Parses args (kxvalidate's options, each one word: "--framing=stream") and prepares the run
// as kxvalidate does, the GIL released while it reads; checks that the file at path opens.
// The run's warnings are given and its errors raised.
std::unique_ptr<Prepared> prepare(const std::string& path, const std::vector<std::string>& args) {
    const Installation& installed = installation();
    if (!installed.plugin) throw std::runtime_error("kxvfix is not loaded");
    std::vector<std::string> words{"kxvfix"};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back("--");
    words.push_back(path);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    CommandLine cmd;
    // getopt's state is global: the GIL, held here, keeps calls apart.
    const ParseResult parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data(), cmd);
    if (parsed.action != ParseResult::Run) throw py::value_error(parsed.error);

    auto run = std::make_unique<Prepared>();
    RunSetup& setup = run->setup;
    std::string unopened;
    int openError = 0;
    {
        const py::gil_scoped_release released;
        if (prepareRun(*installed.plugin, cmd, installed.schemaDir, installed.dictionaryDir,
                       setup)) {
            errno = 0;
            unopened = cannotOpen(path);
            // A directory is refused after its open succeeded.
            openError = unopened == std::strerror(EISDIR) ? EISDIR : errno;
        }
    }
    for (const std::string& warning : setup.warnings)
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
    switch (setup.error) {
        case RunSetup::Error::None:
            break;
        case RunSetup::Error::Usage:
            throw py::value_error(setup.why);
        case RunSetup::Error::Unreadable:
            throw SchemaFailure(setup.why);
        case RunSetup::Error::Other:
            throw std::runtime_error(setup.why);
    }
    if (!unopened.empty()) raiseOSError(openError, unopened, path);
    run->validators =
        std::make_unique<Validators>(*installed.plugin, setup.options, run->snapshots.get());
    return run;
}

// Prepares the run, then calls work(setup, validators) with the GIL released.
template <typename Work>
void run(const std::string& path, const std::vector<std::string>& args, Work&& work) {
    const std::unique_ptr<Prepared> prepared = prepare(path, args);
    const py::gil_scoped_release released;
    work(prepared->setup, *prepared->validators);
}

// A file's findings as they are found, validated on a thread of its own that waits while
// the reader is behind: at most kWaiting findings are held.
class FindingStream {
  public:
    static constexpr size_t kWaiting = 1024;

    FindingStream(const std::string& path, const std::vector<std::string>& args)
        : prepared_(prepare(path, args)), queue_(kWaiting) {
        thread_ = std::thread([this, path] {
            try {
                checkFile(path, prepared_->setup.settings, *prepared_->validators, sourceName(),
                          queue_);
            } catch (...) {  // raised by the reader, once it has taken what was found
                failure_ = std::current_exception();
                queue_.fileDone(FileEnd{});
            }
        });
    }
    FindingStream(const FindingStream&) = delete;
    FindingStream& operator=(const FindingStream&) = delete;
    ~FindingStream() {
        queue_.close();
        if (thread_.joinable()) {
            const py::gil_scoped_release released;
            thread_.join();
        }
    }

    // The next finding's members; StopIteration at the end, the file's summary then kept.
    py::dict next() {
        std::string source;
        Finding f;
        bool more = false;
        {
            const py::gil_scoped_release released;
            more = queue_.next(source, f);
        }
        if (!more) {
            if (failure_) std::rethrow_exception(failure_);
            if (summary_.is_none()) summary_ = summaryMembers(queue_.end());
            throw py::stop_iteration();
        }
        return findingMembers(f, source);
    }
    // None until the last finding has been taken.
    py::object summary() const { return summary_; }

  private:
    std::unique_ptr<Prepared> prepared_;
    FindingQueue queue_;
    std::thread thread_;
    std::exception_ptr failure_;  // written before the queue is told the file is done
    py::object summary_ = py::none();
};

py::list findingList(const Collector& collector) {
    py::list findings;
    for (const Finding& f : collector.findings)
        findings.append(findingMembers(f, collector.end.source));
    return findings;
}

// A tuple of the findings' members and the file's summary; the run's errors raised.
py::tuple validate(const std::string& path, const std::vector<std::string>& args) {
    Collector collector;
    run(path, args, [&](const RunSetup& setup, Validators& validators) {
        checkFile(path, setup.settings, validators, sourceName(), collector);
    });
    return py::make_tuple(findingList(collector), summaryMembers(collector.end));
}

// Why the file cannot be validated in ranges with these options; empty when it can.
std::string whyNotRanges(const std::string& path, const std::vector<std::string>& args) {
    std::string why;
    run(path, args,
        [&](const RunSetup& setup, Validators&) { why = whyNotInRanges(path, setup.settings); });
    return why;
}

// The byte ranges [begin, end) the file is cut into; empty when it is validated whole.
std::vector<std::pair<int64_t, int64_t>> rangesFor(const std::string& path,
                                                   const std::vector<std::string>& args,
                                                   int64_t chunkBytes) {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    run(path, args, [&](const RunSetup& setup, Validators&) {
        ranges = rangesOf(path, setup.settings, chunkBytes);
    });
    return ranges;
}

// Bytes [begin, end) validated as a file of their own: the findings' members, the range's
// summary and its counts; None when the file cannot be validated in ranges.
py::object validateRange(const std::string& path, int64_t begin, int64_t end,
                         const std::vector<std::string>& args) {
    Collector collector;
    std::optional<RangeEnd> range;
    run(path, args, [&](const RunSetup& setup, Validators& validators) {
        range = checkRange(path, begin, end, setup.settings, validators, sourceName(), collector);
    });
    if (!range) return py::none();
    py::dict counts;
    counts["line_breaks"] = range->text.lineBreaks;
    counts["messages"] = range->text.messages;
    counts["delimiter"] =
        range->text.delimiter.empty() ? py::object(py::none()) : text(range->text.delimiter);
    counts["last_columns"] = range->text.lastColumns;
    counts["ends_clean"] = range->text.clean;
    counts["said_once"] = range->saidOnce;
    return py::make_tuple(findingList(collector), summaryMembers(range->end), counts);
}

}  // namespace

PYBIND11_MODULE(_kxvfix, m) {
    m.doc() = "The validator, as kxvalidate runs it; use the kxvfix package.";
    py::register_exception<SchemaFailure>(m, "SchemaError");
    loadMembers();
    m.def("load", &load, py::arg("root"));
    m.def("validate", &validate, py::arg("path"), py::arg("args"));
    py::class_<FindingStream>(m, "FindingStream")
        .def(py::init<const std::string&, const std::vector<std::string>&>(), py::arg("path"),
             py::arg("args"))
        .def("__iter__", [](FindingStream& s) -> FindingStream& { return s; })
        .def("__next__", &FindingStream::next)
        .def_property_readonly("summary", &FindingStream::summary);
    m.def("why_not_in_ranges", &whyNotRanges, py::arg("path"), py::arg("args"));
    m.def("ranges", &rangesFor, py::arg("path"), py::arg("args"), py::arg("chunk_bytes"));
    m.def("validate_range", &validateRange, py::arg("path"), py::arg("begin"), py::arg("end"),
          py::arg("args"));
}
