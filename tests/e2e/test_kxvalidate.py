"""End-to-end tests of kxvalidate through the real program and plug-in: its output, exit
status, command line and set-up failures; the helpers of the other end-to-end tests."""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "bench"))
import gen_corpus  # noqa: E402,F401  (the report tests' corpus)

KXVALIDATE = os.environ.get("KXVALIDATE", "kxvalidate")
# What runs the program, if it does not run by itself: "wine" for a Windows build.
RUNNER = shlex.split(os.environ.get("KXVALIDATE_RUNNER", ""))
# What the program writes in: UTF-8, or the ANSI code page of a Windows build.
ENCODING = os.environ.get("KXVALIDATE_ENCODING", "utf-8")
# A Windows program run from here (under wine) sees this file system as drive Z:.
WINDOWS = KXVALIDATE.lower().endswith(".exe") and os.name == "posix"
NULL_DEVICE = "NUL" if WINDOWS else os.devnull
SOH = "\x01"
PREFIX = "20261207-10:00:00.000 : "

# FIX.9.9: a version with no bundled schema. Requirement is O where none is given.
SCHEMA = """<?xml version="1.0"?>
<Specification><Transaction>
  <Field><Tag>8</Tag><Requirement>R</Requirement><Value>FIX.4.4|FIX.9.9</Value></Field>
  <Field><Tag>9</Tag><Requirement>R</Requirement></Field>
  <Field><Tag>35</Tag><Requirement>R</Requirement><Value>D|F</Value></Field>
  <Field><Tag>11</Tag><Requirement>R</Requirement></Field>
  <Field><Tag>10</Tag><Requirement>R</Requirement></Field>
  <Group><Field><Tag>78</Tag></Field><Sequence>
    <Field><Tag>79</Tag><Requirement>R</Requirement></Field><Field><Tag>80</Tag></Field>
  </Sequence></Group>
</Transaction></Specification>
"""


def program_path(path):
    """The name the program under test gives the file at path."""
    return "Z:" + path.replace("/", "\\") if WINDOWS else path


def message(*fields, checksum=None, begin="FIX.4.4", length=True):
    """A message of BeginString, BodyLength (unless length is False) and the fields, its
    CheckSum right unless one is given."""
    body = "".join(f"{t}={v}{SOH}" for t, v in fields)
    head = f"8={begin}{SOH}" + (f"9={len(body.encode())}{SOH}" if length else "")
    return f"{head}{body}10={checksum or f'{sum((head + body).encode()) % 256:03d}'}{SOH}"


def lines(*texts, end="\n"):
    return "".join(t + end for t in texts)


def example_messages(name):
    """The messages of an example file, each as its bytes."""
    with open(os.path.join(ROOT, "examples", name), "rb") as f:
        return re.findall(rb"8=FIX.*?\x0110=[0-9]+\x01", f.read(), re.S)


ORDER = message(("35", "D"), ("11", "ABC"), ("78", "2"), ("79", "X"), ("80", "Y"), ("79", "Z"))


class ProgramTest(unittest.TestCase):
    """Runs the program on files written for one test, removed after it."""

    TIMEOUT = 120  # seconds a run may take

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.schema = self.write("schema.xml", SCHEMA)

    def tearDown(self):
        self.dir.cleanup()

    def local(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, content):
        """Writes the file and answers its name for the program."""
        with open(self.local(name), "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)
        return program_path(self.local(name))

    def run_cli(self, *args, schema=True, stdin=None):
        cmd = RUNNER + [KXVALIDATE] + (["-s", self.schema] if schema else []) + list(args)
        done = subprocess.run(cmd, capture_output=True, input=stdin, timeout=self.TIMEOUT)
        done.stdout = done.stdout.decode(ENCODING)
        done.stderr = done.stderr.decode(ENCODING, "replace")
        return done

    def run_json(self, *args, **kwargs):
        """The exit status, file summaries and findings of a run with JSON output."""
        done = self.run_cli("--format", "json", *args, **kwargs)
        objects = [json.loads(line) for line in done.stdout.splitlines()]
        return (done.returncode, [o["file_summary"] for o in objects if "file_summary" in o],
                [o for o in objects if "kind" in o])


class KxvalidateTest(ProgramTest):
    def test_text_and_json_output(self):
        # A line break between messages stops the walk of a stream in its first message.
        clean = self.write("clean.fix", "\n" + ORDER)
        broken = self.write("broken.fix", ORDER + "\r\n" + ORDER * 2)
        at = len(ORDER)
        note = ("messages must follow one another directly: a line break between messages, or "
                "after the last one, is read as the start of the next tag (--framing messages "
                "reads such files)")
        done = self.run_cli("--framing", "stream", clean, broken)
        # A Windows build ends its lines with CR LF.
        self.assertEqual((done.returncode, done.stdout.replace("\r\n", "\n")), (1, lines(
            f"{clean}: summary: 1 message validated, 0 with findings, 1 line passed over "
            "(framing stream, delimiter SOH)",
            f"{broken}:1:{at + 1}: error: Failed to match tag=\\r\\n8 in schema file (message 1, "
            f"MsgType D NewOrderSingle, field \\r\\n8=FIX.4.4, offset {at})",
            f"{broken}: note: {note}",
            f"{broken}: summary: 1 message validated, 1 with findings, 0 lines passed over "
            "(framing stream, delimiter SOH)",
            "kxvalidate: 2 files, 1 finding, 0 not validated; 2 messages validated, 1 with "
            "findings, 1 line passed over")))
        done = self.run_cli("--format", "json", "--framing", "stream", clean, broken)
        objects = [json.loads(line) for line in done.stdout.splitlines()]
        self.assertEqual([objects[1], objects[-1]], [{
            "file": broken, "kind": 3, "kind_name": "error", "code": "KX104", "source": broken,
            "result": 4,
            "message": "Failed to match tag=\r\n8 in schema file", "offset": at, "line": 1,
            "column": at + 1, "message_number": 1, "msg_type": "D", "field": "\r\n8=FIX.4.4",
            "msg_type_name": "NewOrderSingle", "note": note},
            {"summary": {"files": 2, "findings": 1, "not_validated": 0, "messages": 2,
                         "messages_with_findings": 1, "lines_passed_over": 1}}])

    def test_control_characters_nul_and_8_bit_text(self):
        # A NUL in a value and in a tag; the byte E9 of an 8-bit file reads as U+00E9.
        source = self.write("odd.fix", ORDER.replace("11=ABC", "11=A\x00C").encode()
                            + b"\t\x7f\xe9\x00\x02\"\\=1\x01")
        tag = "\t\x7f\u00e9\x00\x02\"\\"
        _, _, findings = self.run_json("--framing", "stream", source)
        self.assertEqual([(f["message"], f["field"]) for f in findings], [
            ("The Checksum is incorrect", "10=057"),
            (f"Failed to match tag={tag} in schema file", f"{tag}=1")])
        self.assertIn("tag=\\t\\x7f\u00e9\\x00\\x02\"\\ in",
                      self.run_cli("--framing", "stream", source).stdout)

    @unittest.skipIf(WINDOWS, "the ANSI code page has no C1 controls")
    def test_c1_controls_escaped(self):
        # The bytes 9B (CSI, as U+009B) and C2 9B of an 8-bit file in an unknown tag.
        # In text as test_escape shows; in JSON, which the library writes raw, held here.
        source = self.write("c1.fix", ORDER.encode() + b"\x9b2J\xc2\x9b\x85=1\x01")
        done = self.run_cli("--format", "json", "--framing", "stream", source)
        self.assertIn('"field":"\\u009b2J\u00c2\\u009b\\u0085=1"', done.stdout)

    def test_set_up_failures(self):
        order = self.write("order.fix", ORDER)
        bad = self.write("bad.xml", "<Specification>\n<Field></Specification>")
        entities = '<!ENTITY a0 "lol">' + "".join(
            f'<!ENTITY a{i} "{f"&a{i - 1};" * 10}">' for i in range(1, 10))
        laughs = self.write("laughs.xml", f"<!DOCTYPE S [{entities}]><S><Transaction><Field>"
                            "<Tag>8</Tag><Value>&a9;</Value></Field></Transaction></S>")
        missing, folder = program_path(self.local("missing.fix")), program_path(self.dir.name)
        cases = [  # arguments, file and text of the first line, standard error
            (["-s", "", order], "?", "No schema specs file is found!", ""),
            (["-s", bad, order], bad, "Not a valid schema spec file!",
             r"^\S*bad\.xml:2:\d+: fatal error: expected end of tag 'Field'\r?\n$"),
            (["-s", laughs, order], laughs, "Not a valid schema spec file!", "entity expansions"),
            (["-s", NULL_DEVICE, order], NULL_DEVICE, "Not a valid schema spec file!", ""),
            ([missing], missing, "Unable to open source file! (No such file or directory)", ""),
            ([folder], folder, "Unable to open source file! (Is a directory)", ""),
            ([NULL_DEVICE], NULL_DEVICE, "Source file is not a FIX file!", ""),
        ]
        for args, file, text, log in cases:
            with self.subTest(args=args):
                done = self.run_cli(*args, schema=False)
                out = done.stdout.splitlines()
                self.assertEqual((done.returncode, out[0], " 1 not validated;" in out[-1]),
                                 (2, f"{file}: error: {text}", True))
                self.assertEqual(len(out), 2 if "Unable" in text else 3)  # no summary unopened
                self.assertRegex(done.stderr, log or "^")

    def test_fields_longer_than_the_validator_holds(self):
        # A 1 GiB tag after "8" (a sparse file), a 16 MiB BeginString value.
        tag, value = self.write("tag.fix", "8"), self.write("value.fix", "8=")
        os.truncate(self.local("tag.fix"), 1 << 30)
        os.truncate(self.local("value.fix"), 16 << 20)
        for args, first in [
            (["--framing", "stream", tag],
             f"{tag}:1:{(1 << 30) + 1}: error: Failed to find BeginString (end of file)"),
            ([value], f"{value}:1:1: field error: Field 8 failed to match specified value"),
        ]:
            with self.subTest(args=args):
                done = self.run_cli(*args)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout.splitlines()[0][:len(first)], first)

    def test_options_by_name_and_runs_refused(self):
        # UTF-16 most significant byte first after its mark, of a version no schema is
        # bundled for, with options by name: the schema named is the one taken.
        data = b"\xfe\xff" + message(("35", "D"), ("11", "A"), begin="FIX.9.9").encode("utf-16-be")
        unicode = self.write("u.fix", data)
        done = self.run_cli("-o", "Unicode=True", "-o", "schemafile=" + self.schema, unicode,
                            schema=False)
        self.assertEqual(done.returncode, 0, done.stdout)
        nowhere = program_path(self.local("no/such/dir/r.html"))
        nosuch = program_path(self.local("nosuch.xml"))
        again = "\nTry 'kxvalidate --help' for more information.\n"
        for args, said in [
                (["-o", "NoSuchOption=1", "f.fix"],
                 "kxvalidate: the validator has no option NoSuchOption" + again),
                ([], "kxvalidate: no file to validate" + again),
                (["--select", "KX7", unicode], "kxvalidate: --select takes finding codes such as "
                 "KX201 or families such as KX4, not 'KX7'" + again),
                (["--ignore", "KX201,,KX4", unicode], "kxvalidate: --ignore takes finding codes "
                 "such as KX201 or families such as KX4, not ''" + again),
                (["--report", nowhere, unicode],
                 f"kxvalidate: cannot write {nowhere}: No such file or directory\n"),
                # Said once, not once a file.
                (["-s", nosuch, unicode, unicode],
                 f"kxvalidate: cannot open {nosuch}: No such file or directory\n"),
                (["-o", "SchemaFile=" + program_path(self.dir.name), unicode],
                 f"kxvalidate: cannot open {program_path(self.dir.name)}: Is a directory\n")]:
            with self.subTest(args=args):
                done = self.run_cli(*args)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertEqual(done.stderr.replace("\r\n", "\n"), said)


if __name__ == "__main__":
    unittest.main()
