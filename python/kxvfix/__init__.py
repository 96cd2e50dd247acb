"""FIX files validated as kxvalidate validates them.

    result = kxvfix.validate("orders.fix", strict=True)
    for finding in result.findings:
        print(finding.line, finding.code, finding.message)

validate() takes a path, the data as bytes or a binary file object, and kxvalidate's
options as keywords, and gives the members of its JSON
output: the file's summary, and each finding as a Finding. Errors in the options raise
ValueError, a missing file FileNotFoundError, a schema that cannot be read SchemaError;
findings are never raised. Calls from several threads validate at once.

iter_findings() gives a file's findings as they are found, in bounded memory;
validate_many() validates many files on threads; findings_frame() and summaries_frame()
give pandas DataFrames (pandas is imported only then); kxvfix.dask spreads files over a
cluster.
"""

import os
import shutil
import tempfile

from . import _kxvfix, _layout
from ._kxvfix import SchemaError

__all__ = ["Finding", "FindingIterator", "Result", "SchemaError", "findings_frame",
           "iter_findings", "summaries_frame", "validate", "validate_many"]

# The plug-in and the schemas lie in the tree the package's layout names: the build tree,
# or the install prefix.
_kxvfix.load(os.path.join(os.path.dirname(os.path.abspath(__file__)), _layout.ROOT))

# Every member a finding may have, in the order of its JSON object; those it leaves out
# are None.
_FINDING_MEMBERS = (
    "file", "kind", "kind_name", "code", "message", "source", "result", "offset", "line",
    "column", "message_number", "msg_type", "field", "at_end", "check", "reject_reason",
    "reject_text", "note", "tag", "value", "field_name", "value_meaning", "msg_type_name",
    "msg_seq_num", "sending_time", "cl_ord_id", "sender_comp_id", "target_comp_id",
)
# Members that are whole numbers or true: nullable columns, so a missing one stays missing.
_INTEGER_MEMBERS = ("kind", "result", "offset", "line", "column", "message_number",
                    "reject_reason", "tag")


class Finding:
    """One finding: the members of kxvalidate's JSON finding object as attributes."""

    __slots__ = _FINDING_MEMBERS

    def __init__(self, members):
        for name in _FINDING_MEMBERS:
            setattr(self, name, members.get(name))

    def as_dict(self):
        """The members the JSON object has, as it has them."""
        return {name: getattr(self, name) for name in _FINDING_MEMBERS
                if getattr(self, name) is not None}

    def __eq__(self, other):
        return isinstance(other, Finding) and self.as_dict() == other.as_dict()

    def __repr__(self):
        return "Finding(%r)" % self.as_dict()


class Result:
    """A file's validation: summary (the JSON file_summary's members) and findings."""

    def __init__(self, findings, summary):
        self.findings = [Finding(f) for f in findings]
        self.summary = summary

    def __repr__(self):
        return "Result(%d findings, summary=%r)" % (len(self.findings), self.summary)

    def to_pandas(self):
        """The findings as a pandas DataFrame: one row per finding, a column per member."""
        return findings_frame([self])


def _pandas():
    try:
        import pandas
    except ImportError as missing:
        raise ImportError("kxvfix's DataFrames need pandas, which is not installed "
                          "(Debian: apt-get install python3-pandas)") from missing
    return pandas


def _findings_frame(members):
    """A DataFrame of findings given as dicts of their JSON members."""
    pandas = _pandas()
    frame = pandas.DataFrame.from_records(list(members), columns=list(_FINDING_MEMBERS))
    types = {name: "Int64" for name in _INTEGER_MEMBERS}
    types["at_end"] = "boolean"
    return frame.astype(types)


def _summaries_frame(summaries):
    """A DataFrame of file summaries given as dicts, one row each."""
    frame = _pandas().DataFrame.from_records(list(summaries))
    if "dictionary_findings" in frame:  # only files judged by the dictionary checks have it
        frame = frame.astype({"dictionary_findings": "Int64"})
    return frame


def findings_frame(results):
    """The findings of the results, in order, as one pandas DataFrame: one row per finding,
    a column per member of kxvalidate's JSON finding (file and source among them); members
    a finding lacks are missing values."""
    return _findings_frame(f.as_dict() for r in results for f in r.findings)


def summaries_frame(results):
    """The file summaries of the results as a pandas DataFrame, one row per file."""
    return _summaries_frame(r.summary for r in results)


def _arguments(schema=None, framing="auto", delimiter=None, unicode=False, strict=False,
               dictionary=None, settings=None, options=None):
    """kxvalidate's options, one word each, so that its rules and texts hold."""
    args = ["--framing=" + framing]
    if schema is not None:
        args.append("--schema=" + os.fsdecode(schema))
    if delimiter is not None:
        args.append("--delimiter=" + delimiter)
    if unicode:
        args.append("--unicode")
    if strict:
        args.append("--strict")
    if dictionary is not None:
        args.append("--dictionary=" + os.fsdecode(dictionary))
    if settings is not None:
        args.append("--settings=" + os.fsdecode(settings))
    pairs = options.items() if isinstance(options, dict) else (options or ())
    for name, value in pairs:
        args.append("--option=%s=%s" % (name, value))
    return args


def validate(source, *, schema=None, framing="auto", delimiter=None, unicode=False,
             strict=False, dictionary=None, settings=None, options=None):
    """Validates source as kxvalidate with the same options would.

    source: a path (str or os.PathLike); the data itself (bytes, bytearray, memoryview),
    named "<bytes>" in the result; or a binary file object, read from where it stands to its
    end and named by its name ("<stream>" when it has none). framing: "auto", "stream" or
    "messages"; delimiter: one character, or SOH as text ("^A", "\\x01"); options:
    validator options or check switches, a dict or pairs. Returns a Result; every finding
    of the file is held in it.
    """
    args = _arguments(schema=schema, framing=framing, delimiter=delimiter, unicode=unicode,
                      strict=strict, dictionary=dictionary, settings=settings, options=options)
    with _Source(source) as src:
        findings, summary = _kxvfix.validate(src.path, args)
    return Result(src.named(findings), src.named([summary])[0])


class _Source:
    """validate()'s source as a path the validator reads. Data and file objects are copied
    to an unnamed temporary file, read through its descriptor and kept while the object
    lives; named() gives their findings and summary the source's own name."""

    def __init__(self, source):
        self._held = None
        if isinstance(source, (str, os.PathLike)):
            self.path = os.fspath(source)
            self._name = None
            return
        data = isinstance(source, (bytes, bytearray, memoryview))
        if data:
            self._name = "<bytes>"
        elif hasattr(source, "read"):
            name = getattr(source, "name", None)
            self._name = name if isinstance(name, str) else "<stream>"
        else:
            raise TypeError("source must be a path, bytes or a binary file object, not %s"
                            % type(source).__name__)
        self._held = tempfile.TemporaryFile()
        try:
            if data:
                self._held.write(source)
            else:
                shutil.copyfileobj(source, self._held)
            self._held.flush()
        except BaseException:
            self._held.close()
            raise
        self.path = "/proc/self/fd/%d" % self._held.fileno()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        if self._held is not None:
            self._held.close()

    def named(self, members_list):
        if self._name is not None:
            for members in members_list:
                for key in ("file", "source"):
                    if members.get(key) == self.path:
                        members[key] = self._name
        return members_list


def validate_many(paths, *, jobs=None, **options):
    """Validates each file as validate() does, jobs files at once (default: one per
    processor), and returns their Results in the order of paths. options: validate()'s
    keywords. The first file in order whose validation raised has its error raised, once
    the files under way are done."""
    _arguments(**options)  # a misspelt keyword raises before any file is read
    sources = list(paths)
    if jobs is None:
        jobs = os.cpu_count() or 1
    if not isinstance(jobs, int) or jobs < 1:
        raise ValueError("jobs must be a whole number of at least 1, not %r" % (jobs,))
    import concurrent.futures  # here: it costs a third of the package's import

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(validate, source, **options) for source in sources]
        try:
            return [future.result() for future in futures]
        finally:
            for future in futures:
                future.cancel()


class FindingIterator:
    """A file's findings, each a Finding, as a thread of its own finds them; it waits while
    the reader is behind, so a file with any number of findings is read in bounded memory.
    summary: the file's summary once the last finding has been taken, None before. Dropped
    early, it lets its thread finish the file without keeping the rest."""

    def __init__(self, stream, source):
        self._stream = stream
        self._source = source

    def __del__(self):
        self._stream = None  # its thread is done with the file before the file goes
        self._source.close()

    def __iter__(self):
        return self

    def __next__(self):
        return Finding(self._source.named([next(self._stream)])[0])

    @property
    def summary(self):
        summary = self._stream.summary
        return summary if summary is None else self._source.named([summary])[0]


def iter_findings(source, **options):
    """Validates source (a path, bytes or a binary file object) as validate() does with the
    same keywords, and returns a FindingIterator over its findings. Errors in the options
    and a file that cannot be opened raise here, as validate() raises them."""
    args = _arguments(**options)
    src = _Source(source)
    try:
        return FindingIterator(_kxvfix.FindingStream(src.path, args), src)
    except BaseException:
        src.close()
        raise
