"""FIX files validated on a distributed cluster, with the result kxvalidate gives.

    from distributed import Client
    import kxvfix.dask
    findings, summaries = kxvfix.dask.validate(paths, client=Client("tcp://HOST:8786"))

Each file is a task; a large regular file read message by message is cut into byte ranges
where a message ends, each range a task, and its findings are placed in the file again
(offsets, lines, columns and message numbers) from the counts of the ranges before it.
Every worker must see the files at the same paths (shared storage) and import kxvfix; a
worker process loads the plug-in once, when it first imports kxvfix, and keeps it.
"""

import os

import distributed

import kxvfix
from . import _kxvfix

__all__ = ["validate"]

DEFAULT_CHUNK_BYTES = 64 << 20
_NOT_PERFORMED = 19


def validate(paths, client=None, chunk_bytes=DEFAULT_CHUNK_BYTES, **options):
    """Validates the files on the cluster of client (default: the current client) and
    returns (findings, summaries): pandas DataFrames with the rows kxvalidate --format json
    gives on the same files, in the same order, as kxvfix.findings_frame and
    kxvfix.summaries_frame make them. chunk_bytes: the size of the ranges a large file is
    cut into; options: kxvfix.validate()'s keywords. A file that cannot be cut (compressed,
    UTF-16, read as one stream, or one whose ranges do not join into what the whole file
    gives) is validated whole. Errors raise as kxvfix.validate() raises them.
    """
    if not isinstance(chunk_bytes, int) or chunk_bytes < 1:
        raise ValueError("chunk_bytes must be a whole number of at least 1, not %r"
                         % (chunk_bytes,))
    args = kxvfix._arguments(**options)
    client = client or distributed.get_client()
    paths = [os.fspath(p) for p in paths]
    if paths:  # the options' errors raised here, before any task
        _kxvfix.why_not_in_ranges(paths[0], args)
    plans = [_ranges(path, chunk_bytes, args) for path in paths]
    tasks = [[client.submit(_validate_range, path, begin, end, args, pure=False)
              for begin, end in ranges] if ranges
             else client.submit(_validate_whole, path, args, pure=False)
             for path, ranges in zip(paths, plans)]
    done = client.gather(tasks)
    files = [_joined(ranges, parts) if ranges else parts for ranges, parts in zip(plans, done)]
    again = {i: client.submit(_validate_whole, paths[i], args, pure=False)
             for i, joined in enumerate(files) if joined is None}
    for i, whole in zip(again, client.gather(list(again.values()))):
        files[i] = whole
    findings = [f for file_findings, _ in files for f in file_findings]
    # kxvalidate writes no summary of a file it did not read.
    summaries = [summary for _, summary in files if summary["framing"]]
    return kxvfix._findings_frame(findings), kxvfix._summaries_frame(summaries)


# Tasks name functions of this module: the native ones cannot be pickled.
def _validate_whole(path, args):
    return _kxvfix.validate(path, args)


def _validate_range(path, begin, end, args):
    return _kxvfix.validate_range(path, begin, end, args)


def _ranges(path, chunk_bytes, args):
    """The byte ranges the file is cut into, each but the last ending where a message ends;
    None when it is validated whole."""
    return _kxvfix.ranges(path, args, chunk_bytes) or None


def _joined(ranges, parts):
    """The findings and summary of a file from those of its ranges, placed in the file;
    None when they cannot be joined into what the whole file gives."""
    if any(part is None for part in parts):
        return None
    findings = []
    lines = messages = columns = 0  # before the range
    results, delimiters = [], []
    for i, ((begin, _), (range_findings, summary, counts)) in enumerate(zip(ranges, parts)):
        # A range without a message would be said to be empty, which the file is not; one
        # after the first cannot know whether what is said once per file was said before.
        if (summary["result"] == _NOT_PERFORMED or counts["messages"] == 0
                or (i + 1 < len(parts) and not counts["ends_clean"])
                or (i > 0 and counts["said_once"])):
            return None
        for f in range_findings:
            if f.get("offset", -1) >= 0:
                f["offset"] += begin
            if f.get("line", 0) > 0:
                if f["line"] == 1 and "column" in f:
                    f["column"] += columns
                f["line"] += lines
            if "message_number" in f:
                f["message_number"] += messages
            findings.append(f)
        results.append(summary["result"])
        delimiters.append(counts["delimiter"])
        columns = counts["last_columns"] + (columns if counts["line_breaks"] == 0 else 0)
        lines += counts["line_breaks"]
        messages += counts["messages"]
    summary = dict(parts[0][1])
    summary["result"] = max(results)
    # The file's delimiter is the first one found in it.
    summary["delimiter"] = next((d for d in delimiters if d is not None), summary["delimiter"])
    for member in ("messages", "messages_with_findings", "lines_passed_over",
                   "dictionary_findings"):
        if member in summary:  # the last only when the dictionary checks ran
            summary[member] = sum(part[1][member] for part in parts)
    return findings, summary
