"""End-to-end tests of kxvfix.dask on a local cluster of two worker processes: the gathered
DataFrames hold what kxvalidate's JSON output holds, for files validated whole and for a
large file cut into ranges."""

import math
import os
import unittest

import distributed
import pandas

import kxvfix
import kxvfix.dask
from test_kxvalidate import ROOT, ProgramTest, example_messages, message

EXAMPLES = [os.path.join(ROOT, "examples", name)
            for name in ("orders.fix", "executions.fix", "faults.fix")]
CHUNK = 1 << 18


def records(frame):
    """The rows as dicts of the members they have, as the JSON objects hold them."""
    return [{k: v for k, v in row.items() if not pandas.isna(v)}
            for row in frame.to_dict("records")]


class DaskTest(ProgramTest):
    @classmethod
    def setUpClass(cls):
        cls.cluster = distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                               dashboard_address=None)
        cls.client = distributed.Client(cls.cluster)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()

    def large(self, name, extra=b""):
        """A file of a few MB of the examples' messages: a clean one on each line, and on
        every other line a faulty one after it, so that ranges are cut between lines and
        within them, right before a finding; extra goes in its middle."""
        clean = example_messages("orders.fix") + example_messages("executions.fix")
        faulty = example_messages("faults.fix")
        out = []
        while sum(map(len, out)) < 3 << 20:
            k = len(out)
            out.append(clean[k % len(clean)] + (faulty[k % len(faulty)] if k % 2 else b"")
                       + b"\n")
            if k == 3000:
                out.append(extra)
        return self.write(name, b"".join(out))

    def assertSameAsProgram(self, paths, cli_args=(), **options):
        _, summaries, findings = self.run_json(*cli_args, *paths, schema=False)
        found, summarised = kxvfix.dask.validate(paths, client=self.client, chunk_bytes=CHUNK,
                                                 **options)
        self.assertSameList(records(found), findings)
        self.assertSameList(records(summarised), summaries)
        return findings

    def assertSameList(self, got, expected):
        # The first difference only: a diff of thousands of findings takes minutes.
        for i, (a, b) in enumerate(zip(got, expected)):
            self.assertEqual(a, b, "item %d" % i)
        self.assertEqual(len(got), len(expected))

    def test_files_and_ranges_as_the_program_gives_them(self):
        big = self.large("big.fix")
        ranges = kxvfix.dask._ranges(big, CHUNK, kxvfix._arguments())
        self.assertGreaterEqual(len(ranges), math.floor(os.path.getsize(big) / CHUNK))
        # Some cut falls within a line, after a message that ends there.
        with open(big, "rb") as f:
            data = f.read()
        self.assertTrue(any(data[begin - 1:begin] != b"\n" for begin, _ in ranges[1:]))
        for cli_args, options in [((), {}), (("--strict",), {"strict": True})]:
            with self.subTest(options=options):
                findings = self.assertSameAsProgram(EXAMPLES + [big], cli_args, **options)
                # Joined from its ranges, not validated whole again.
                args = kxvfix._arguments(**options)
                parts = [kxvfix.dask._validate_range(big, begin, end, args)
                         for begin, end in ranges]
                joined_findings, joined_summary = kxvfix.dask._joined(ranges, parts)
                whole_findings, whole_summary = kxvfix._kxvfix.validate(big, args)
                self.assertSameList(joined_findings, whole_findings)
                self.assertEqual(joined_summary, whole_summary)
                in_big = {f["offset"] // CHUNK for f in findings if f["file"] == big}
                self.assertGreater(len(in_big), 3)  # findings in many ranges

    def test_one_line_cut_within_it(self):
        # Messages one after another with no line break: every range but the first places
        # its findings on the line the ranges before it began.
        messages = example_messages("orders.fix") + example_messages("faults.fix")
        one_line = self.write("line.fix", b"".join(messages) * 700)
        args = kxvfix._arguments(framing="messages")
        self.assertGreater(len(kxvfix.dask._ranges(one_line, CHUNK, args)), 3)
        findings = self.assertSameAsProgram([one_line], ["--framing", "messages"],
                                            framing="messages")
        self.assertEqual({f.get("line") for f in findings}, {1})

    def test_files_read_whole(self):
        # A stream, and a version without a schema, which is said once per file: the
        # ranges are put aside and the file validated whole.
        big = self.large("big.fix")
        self.assertSameAsProgram([big], ["--framing", "stream"], framing="stream")
        unknown = message(("35", "D"), ("11", "A"), begin="FIX.9.9").encode()
        odd = self.large("odd.fix", extra=(unknown + b"\n") * 2000)
        findings = self.assertSameAsProgram([odd])
        self.assertEqual(sum(f["code"] == "KX302" for f in findings), 1)

    def test_errors_raised(self):
        cases = [  # paths, keywords, exception
            ([self.local("missing.fix")], {}, FileNotFoundError),
            (EXAMPLES, {"framing": "sideways"}, ValueError),
            (EXAMPLES, {"chunk_bytes": 0}, ValueError),
            (EXAMPLES, {"colour": True}, TypeError),
        ]
        for paths, keywords, error in cases:
            with self.subTest(keywords=keywords):
                with self.assertRaises(error):
                    kxvfix.dask.validate(paths, client=self.client, **keywords)


if __name__ == "__main__":
    unittest.main()
