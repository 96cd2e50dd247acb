/*
 * Runs one file's validation: it opens the input (wrapped for reading ahead when its size is
 * unknown and the settings allow it), reads a sample and decides the framing. It then dispatches
 * to the stream or message checker for byte or UTF-16 units. guarded gives each file a FileContext
 * and a Meter, and turns running out of memory into a finding. It reports the file's end to the
 * sink after the body returns or runs out of memory.
 */
#include "filecheck.h"

#include <algorithm>
#include <memory>
#include <new>

#include "kxapi/batcherr.h"
#include "kxutil/kxwstring.h"
#include "readahead.h"
#include "unitcheck.h"

std::string displayName(const std::string& path) {
    KXWString wide;
    // The path goes through KXWString in the default character set and back to narrow text.
    wide.Assign(path.c_str(), KX_CSET_DEFAULT);
    return narrowText(wide);
}

Sample readSample(Input& input, const Settings& settings) {
    Sample sample;
    // Read into storage left uncleared: clearing all of it costs a small file more than
    // validating it.
    const std::unique_ptr<char[]> head(new char[kSampleSize]);
    int32_t got = 0;
    while (got < kSampleSize) {
        const int32_t n = input.readAt(got, head.get() + got, kSampleSize - got);
        if (n <= 0) {
            // A read of 0 means the data ended inside the sample; a failed read leaves whole
            // false.
            sample.whole = n == 0;
            break;
        }
        got += n;
        // A size below zero means the size is unknown, as for a pipe: reading stops as soon as the
        // bytes held decide the framing, instead of waiting for a full sample.
        if (input.size() < 0) {
            Sample partial;
            partial.head.assign(head.get(), static_cast<size_t>(got));
            if (sampleDecides(partial, settings.unicode, settings.delimiter)) break;
        }
    }
    sample.head.assign(head.get(), static_cast<size_t>(got));
    if (input.size() >= 0 && input.size() == got) sample.whole = true;
    if (!sample.whole && input.size() > got) {
        // From an even offset, so that UTF-16 units stay whole.
        int64_t from = std::max<int64_t>(got, input.size() - kTailSize);
        // Example: a from of 4097 becomes 4098. The tail then holds what lookAt returns, which may
        // be fewer than kTailSize bytes, or none on failure.
        from += from % 2;
        sample.tail.resize(kTailSize);
        const int32_t n = input.lookAt(from, sample.tail.data(), kTailSize);
        sample.tail.resize(static_cast<size_t>(std::max(n, 0)));
    }
    return sample;
}

namespace {

void check(Input& input, const Sample& sample, const Decision& d, FileContext& ctx) {
    const bool stream = d.framing == Framing::Stream;
    if (stream && ctx.settings.unicode) {
        checkStream<char16_t>(input, sample, d, ctx);
    } else if (stream) {
        checkStream<unsigned char>(input, sample, d, ctx);
    } else if (ctx.settings.unicode) {
        checkMessages<char16_t>(input, sample, d, ctx);
    } else {
        checkMessages<unsigned char>(input, sample, d, ctx);
    }
}

void check(const std::string& path, FileContext& ctx) {
    std::string why;
    std::unique_ptr<Input> input = Input::open(path, why);
    // Only inputs of unknown size are read ahead, on their own thread.
    if (input && input->size() < 0 && ctx.settings.readAhead)
        input = readAhead(std::move(input), 0);
    if (!input) {
        // The validator's own words, and the system's reason it cannot know.
        ctx.emitHost(KXFinding::CannotOpen, " (" + why + ")", std::nullopt);
        ctx.end.result = BATCH_NOT_PERFORMED;
        return;
    }
    const Sample sample = readSample(*input, ctx.settings);
    check(*input, sample,
          decide(sample, ctx.settings.unicode, ctx.settings.framing, ctx.settings.delimiter), ctx);
}

template <typename Check>
FileEnd guarded(const std::string& path, const Settings& settings, Validators& validators,
                const std::u16string& name, Sink& sink, const Check& body) {
    Meter meter(settings.progress);
    FileContext ctx(settings, validators, name, displayName(path), sink, meter);
    try {
        // Only std::bad_alloc is caught; other exceptions leave without fileDone.
        body(ctx);
    } catch (const std::bad_alloc&) {
        // What was found stands; the rest of the file is not validated.
        ctx.emitHost(KXFinding::OutOfMemory, "", std::nullopt);
        ctx.end.result = BATCH_NOT_PERFORMED;
    }
    // fileDone comes after every finding of the file has been emitted.
    sink.fileDone(ctx.end);
    return ctx.end;
}

}  // namespace

FileEnd checkFile(const std::string& path, const Settings& settings, Validators& validators,
                  const std::u16string& name, Sink& sink) {
    return guarded(path, settings, validators, name, sink,
                   [&](FileContext& ctx) { check(path, ctx); });
}

FileEnd checkOpened(Input& input, const Sample& sample, const Decision& d, const std::string& path,
                    const Settings& settings, Validators& validators, const std::u16string& name,
                    Sink& sink) {
    return guarded(path, settings, validators, name, sink,
                   [&](FileContext& ctx) { check(input, sample, d, ctx); });
}
