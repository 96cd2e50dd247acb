"""End-to-end tests of the Python module: the same findings and summaries as kxvalidate's
JSON output, errors as exceptions, calls from two threads at once."""

import io
import os
import subprocess
import sys
import unittest
from unittest import mock

import kxvfix
from test_kxvalidate import ROOT, ORDER, ProgramTest, lines

EXAMPLES = os.path.join(ROOT, "examples")


def example(name):
    return os.path.join(EXAMPLES, name)


class ModuleTest(ProgramTest):
    def test_findings_and_summary_as_the_program_writes_them(self):
        unknown_tag = self.write("break.fix", ORDER + "\r\n" + ORDER)  # a finding with a note
        cases = [  # source, kxvalidate's options, the module's keywords
            (example("orders.fix"), [], {}),
            (example("faults.fix"), ["--framing", "stream"], {"framing": "stream"}),
            (example("faults.fix"), ["--framing", "messages"], {"framing": "messages"}),
            (example("faults.fix"), ["--strict"], {"strict": True}),
            (example("orders.fix"), ["-o", "ValidateDataFormats=N", "--strict"],
             {"strict": True, "options": {"ValidateDataFormats": "N"}}),
            (unknown_tag, ["--framing", "stream"], {"framing": "stream"}),
            (unknown_tag, ["-s", self.schema, "--delimiter", "SOH"],
             {"schema": self.schema, "delimiter": "SOH"}),
        ]
        for source, cli_args, keywords in cases:
            with self.subTest(source=os.path.basename(source), args=cli_args):
                status, summaries, findings = self.run_json(*cli_args, source, schema=False)
                self.assertIn(status, (0, 1))
                result = kxvfix.validate(source, **keywords)
                self.assertEqual(([f.as_dict() for f in result.findings], result.summary),
                                 (findings, summaries[0]))

    def test_data_and_file_objects_as_the_file_they_hold(self):
        path = example("faults.fix")
        expected = kxvfix.validate(path, framing="messages")
        with open(path, "rb") as data:
            content = data.read()

        def named(name):
            return ([{**f.as_dict(), "file": name, "source": name} for f in expected.findings],
                    {**expected.summary, "source": name})

        cases = [  # a source made afresh for each call, its name
            (lambda: content, "<bytes>"), (lambda: memoryview(content), "<bytes>"),
            (lambda: io.BytesIO(content), "<stream>"), (lambda: self.enterContext(open(path, "rb")), path)]
        for source, name in cases:
            with self.subTest(source=type(source()).__name__):
                result = kxvfix.validate(source(), framing="messages")
                self.assertEqual(([f.as_dict() for f in result.findings], result.summary),
                                 named(name))
                found = kxvfix.iter_findings(source(), framing="messages")
                self.assertEqual(([f.as_dict() for f in found], found.summary), named(name))

    def test_errors_raised_with_the_programs_texts(self):
        # By each entry point, and by iter_findings at once, not at the first finding.
        missing, orders = self.local("missing.fix"), example("orders.fix")
        cases = [  # source, keywords, exception, text it holds
            (missing, {}, FileNotFoundError, "No such file or directory"),
            (orders, {"framing": "sideways"}, ValueError,
             "--framing takes auto, stream or messages, not sideways"),
            (orders, {"framing": "stream", "strict": True}, ValueError,
             "--framing stream cannot be used with --strict"),
            (orders, {"options": {"NoSuchOption": "1"}}, ValueError,
             "the validator has no option NoSuchOption"),
            (orders, {"schema": self.local("none.xml")}, kxvfix.SchemaError,
             "cannot open " + self.local("none.xml")),
            (3, {}, TypeError, "not int"),
            (io.StringIO("8=FIX.4.4"), {}, TypeError, ""),  # neither a path nor bytes
            (orders, {"colour": True}, TypeError, "colour"),
        ]
        calls = [("validate", kxvfix.validate), ("iter_findings", kxvfix.iter_findings),
                 ("validate_many", lambda s, **k: kxvfix.validate_many([orders, s, missing], **k))]
        for source, keywords, error, text in cases:
            for name, call in calls:
                with self.subTest(name, keywords=keywords, error=error.__name__):
                    if isinstance(source, io.StringIO):  # read anew by each call
                        source = io.StringIO(source.getvalue())
                    with self.assertRaises(error) as raised:
                        call(source, **keywords)
                    self.assertIn(text, str(raised.exception))
                    if error is FileNotFoundError:
                        self.assertEqual(raised.exception.filename, missing)
        with self.assertRaises(ValueError):
            kxvfix.validate_many([orders], jobs=0)

    def test_many_files_in_order_on_threads(self):
        sources = [example("faults.fix"), example("orders.fix"), example("faults.fix"),
                   self.write("many.fix", lines(*[ORDER] * 500))]
        alone = [kxvfix.validate(s, framing="messages") for s in sources]
        for jobs in (1, 3):
            with self.subTest(jobs=jobs):
                many = kxvfix.validate_many(sources, jobs=jobs, framing="messages")
                self.assertEqual([(r.findings, r.summary) for r in many],
                                 [(r.findings, r.summary) for r in alone])

    def test_data_frames_hold_the_programs_json(self):
        paths = [example("faults.fix"), example("orders.fix"),
                 self.write("break.fix", ORDER + "\r\n" + ORDER)]
        _, summaries, findings = self.run_json("--framing", "messages", *paths, schema=False)
        results = kxvfix.validate_many(paths, framing="messages")
        frame = kxvfix.findings_frame(results)
        self.assertEqual(records(frame), findings)
        self.assertEqual(records(kxvfix.summaries_frame(results)), summaries)
        self.assertEqual(records(results[0].to_pandas()),
                         [f for f in findings if f["source"] == paths[0]])
        # A member some findings lack stays a whole number in the others.
        self.assertEqual(str(frame["column"].dtype), "Int64")

    def test_data_frames_without_pandas(self):
        result = kxvfix.validate(example("orders.fix"))
        with mock.patch.dict(sys.modules, {"pandas": None}):
            with self.assertRaisesRegex(ImportError, "install python3-pandas"):
                result.to_pandas()

    def test_findings_iterated_as_found(self):
        many = self.write("many.fix", lines(*[ORDER] * 3000))  # 12,000 findings
        for source in (example("faults.fix"), many):
            with self.subTest(source=os.path.basename(source)):
                whole = kxvfix.validate(source, framing="messages")
                found = kxvfix.iter_findings(source, framing="messages")
                self.assertIsNone(found.summary)
                self.assertEqual(list(found), whole.findings)
                self.assertEqual(found.summary, whole.summary)
        # Two read in turns, and one dropped while its thread waits for room.
        first = kxvfix.iter_findings(many, framing="messages")
        second = kxvfix.iter_findings(many, framing="messages")
        self.assertEqual([next(first) for _ in range(5)], [next(second) for _ in range(5)])
        del first
        self.assertEqual(len(list(second)), len(whole.findings) - 5)

    def test_example_script_prints_its_output(self):
        script = os.path.join(EXAMPLES, "python", "findings_by_code.py")
        done = subprocess.run([sys.executable, script], capture_output=True, text=True,
                              timeout=self.TIMEOUT)
        self.assertEqual(done.stderr, "")
        with open(script[:-len(".py")] + ".out") as expected:
            self.assertEqual(done.stdout, expected.read())


def records(frame):
    """The rows as dicts of the members they have, as the JSON objects hold them."""
    import pandas
    return [{k: v for k, v in row.items() if not pandas.isna(v)}
            for row in frame.to_dict("records")]


if __name__ == "__main__":
    unittest.main()
