"""FIX files validated as kxvalidate validates them.

    result = kxvfix.validate("orders.fix", strict=True)
    for finding in result.findings:
        print(finding.line, finding.code, finding.message)

validate() takes kxvalidate's options as keywords and gives the members of its JSON
output: the file's summary, and each finding as a Finding. Errors in the options raise
ValueError, a missing file FileNotFoundError, a schema that cannot be read SchemaError;
findings are never raised. Calls from several threads validate at once.
"""

import os

from . import _kxvfix
from ._kxvfix import SchemaError

__all__ = ["Finding", "Result", "SchemaError", "validate"]

# The package lies in python/kxvfix/ of the tree that holds the plug-in and the schemas.
_kxvfix.load(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Every member a finding may have; those its JSON object leaves out are None.
_FINDING_MEMBERS = (
    "file", "kind", "kind_name", "code", "message", "source", "result", "offset", "line",
    "column", "message_number", "msg_type", "field", "at_end", "check", "reject_reason",
    "reject_text", "note",
)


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


def _arguments(schema, framing, delimiter, unicode, strict, dictionary, settings, options):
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
    """Validates the file at path source, as kxvalidate with the same options would.

    framing: "auto", "stream" or "messages"; delimiter: one character, or SOH as text
    ("^A", "\\x01"); options: validator options or check switches, a dict or pairs.
    Returns a Result; every finding of the file is held in it.
    """
    if not isinstance(source, (str, bytes, os.PathLike)):
        raise TypeError("source must be a path, not %s" % type(source).__name__)
    args = _arguments(schema, framing, delimiter, unicode, strict, dictionary, settings,
                      options)
    findings, summary = _kxvfix.validate(os.fsdecode(source), args)
    return Result(findings, summary)
