"""End-to-end tests of how findings flow out: in the order of the files whatever the
workers, in bounded memory, and every write checked (written as they are found:
test_forms)."""

import itertools
import json
import os
import resource
import signal
import subprocess
import threading
import unittest
import zlib

from test_kxvalidate import (KXVALIDATE, RUNNER, SCHEMA, WINDOWS, ProgramTest, example_messages,
                             lines, message)

BAD = message(("35", "Z"), ("11", "A"))  # MsgType Z fails its value list
GOOD = message(("35", "D"), ("11", "A"))
SANITIZED = os.environ.get("KXVALIDATE_SANITIZED") == "1"


def log_rows(size):
    """Lines of a log of about size bytes: messages, some with findings, some after a
    time, some two to a line, now and then a line that is none."""
    good = example_messages("orders.fix") + example_messages("executions.fix")
    bad = example_messages("faults.fix")
    rows, total = [], 0
    while total < size:
        k = len(rows)
        row = (b"not a message" if k % 4999 == 1 else
               (b"10:00:00.123 " if k % 5 == 0 else b"") + good[k % len(good)] +
               (good[k % 7] if k % 3 else b"") + (bad[k % len(bad)] if k % 997 == 0 else b""))
        rows.append(row + b"\n")
        total += len(rows[-1])
    return rows


class FlowTest(ProgramTest):
    def command(self, *args):
        return RUNNER + [KXVALIDATE, "-s", self.schema] + list(args)

    @unittest.skipIf(RUNNER or not os.path.exists("/dev/full"), "needs /dev/full")
    def test_a_failed_write_ends_the_run(self):
        clean = self.write("clean.fix", lines(GOOD))
        report = self.local("page.html")
        for args in [[clean], ["--report", report, clean], ["--format", "json", clean]]:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                done = subprocess.run(self.command(*args), stdout=full, stderr=subprocess.PIPE,
                                      timeout=self.TIMEOUT)
                self.assertEqual(done.returncode, 2)
                self.assertIn(b"kxvalidate: writing standard output failed: No space left",
                              done.stderr)
                self.assertFalse(os.path.exists(report), "a report cut short is left")
        # Standard output closed: the text output is a failed write, the report is no
        # place for it.
        done = subprocess.run(" ".join(self.command("--report", report, clean)) + " >&-",
                              shell=True, stderr=subprocess.PIPE, timeout=self.TIMEOUT)
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"writing standard output failed: Bad file descriptor", done.stderr)
        self.assertFalse(os.path.exists(report))
        done = subprocess.run(" ".join(self.command("-q", "--report", report, clean)) + " >&-",
                              shell=True, stderr=subprocess.PIPE, timeout=self.TIMEOUT)
        self.assertEqual(done.returncode, 2, "the summary is due on the closed output")

    def test_data_that_ends_inside_a_message_is_a_finding(self):
        cut = GOOD * 3 + GOOD[:25]
        path = self.write("cut.fix", cut)
        for framing in ["stream", "messages"]:
            for source, stdin in [(path, None), ("-", cut.encode())]:
                with self.subTest(framing=framing, source=source):
                    status, _, findings = self.run_json("--framing", framing, source,
                                                        stdin=stdin)
                    last = findings[-1]
                    self.assertEqual((status, last["code"], last["message_number"],
                                      last["offset"]), (1, "KX304", 4, 3 * len(GOOD)))
        self.assertEqual(self.run_json(self.write("whole.fix", GOOD * 3))[0], 0)

    def test_a_field_cut_by_a_failed_read_draws_no_finding(self):
        # The read fails inside a CheckSum field: its value, cut short, is no fault.
        packer = zlib.compressobj(wbits=31)
        data = packer.compress((GOOD * 100 + GOOD[:-3]).encode())
        data += packer.flush(zlib.Z_FULL_FLUSH) + b"\xff" + packer.flush()
        failing = self.write("failing.fix.gz", data)
        for framing, jobs in itertools.product(["stream", "messages"], ["1", "2"]):
            with self.subTest(framing=framing, jobs=jobs):
                status, _, findings = self.run_json("--framing", framing, "-j", jobs, failing)
                self.assertEqual((status, [f["code"] for f in findings]), (2, ["KX301"]))

    @unittest.skipIf(RUNNER or SANITIZED, "an address-space limit needs the plain build")
    def test_out_of_memory_is_a_finding_and_the_run_goes_on(self):
        # A schema whose model cannot fit under the limit; the next file needs none of it.
        with open(self.local("huge.xml"), "w") as f:
            f.write("<Specification><Transaction>"
                    + SCHEMA.split("<Transaction>")[1].split("</Transaction>")[0])
            for i in range(400000):
                f.write(f"<Field><Tag>{100000 + i}</Tag><Value>A|B|C|D|E|F|G|H</Value></Field>")
            f.write("</Transaction></Specification>")
        good = self.write("good.fix", lines(GOOD))
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (300 << 20, 300 << 20))
        done = subprocess.run(RUNNER + [KXVALIDATE, "--format", "json", "-s",
                                        self.local("huge.xml"), good, good],
                              capture_output=True, preexec_fn=limited, timeout=self.TIMEOUT)
        self.assertEqual(done.returncode, 2, done.stderr)
        codes = [json.loads(line).get("code") for line in done.stdout.splitlines()]
        self.assertEqual(codes.count("KX006"), 2, done.stdout)

    def test_a_closed_pipe_with_sigpipe_ignored_ends_the_run(self):
        reader, writer = os.pipe()
        os.close(reader)
        done = subprocess.run(self.command(self.write("bad.fix", lines(BAD) * 1000)),
                              stdout=writer, stderr=subprocess.PIPE, timeout=self.TIMEOUT,
                              preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        os.close(writer)
        self.assertEqual(done.returncode, 2)
        # Windows' C runtime calls a closed pipe an invalid argument.
        self.assertIn(b"writing standard output failed: " +
                      (b"Invalid argument" if WINDOWS else b"Broken pipe"), done.stderr)

    def test_workers_write_in_the_order_of_the_files(self):
        # The second file waits while the first is validated: its findings (several MiB
        # of JSON) are held in a temporary file meanwhile.
        files = [self.write("slow.fix", lines(GOOD) * 200000 + lines(BAD)),
                 self.write("many.fix", lines(BAD) * 40000),
                 self.write("cut.fix", lines(BAD, GOOD) + GOOD[:30]),
                 self.write("none.fix", "")]
        one = self.run_cli("--format", "json", *files)
        for jobs in ["2", "3"]:
            with self.subTest(jobs=jobs):
                many = self.run_cli("--format", "json", "-j", jobs, *files)
                self.assertEqual((many.returncode, many.stdout), (one.returncode, one.stdout))
        self.assertEqual(one.stdout.count('"KX201"'), 40002)

    def test_one_large_file_cut_among_workers_reads_as_one(self):
        # 12 MiB read message by message: -j 2 and -j 3 cut it into ranges, some within
        # lines. Findings in every range, log prefixes and lines passed over. Said once per
        # file, in the second range and the third: a version without a schema, and, judged
        # by the dictionary checks, a session the settings lack. The file is read again
        # from the range that says it first.
        rows = log_rows(12 << 20)
        n = len(rows)

        def twice(odd):
            odd = odd.encode() + b"\n"
            return b"".join(rows[:n * 45 // 100] + [odd] + rows[n * 45 // 100:n * 8 // 10] +
                            [odd] + rows[n * 8 // 10:])
        clean = self.write("clean.fix", b"".join(rows))
        unknown = self.write("unknown.fix", twice(message(("35", "0"), begin="FIX.9.9")))
        judged = self.write("judged.fix", twice(message(
            ("35", "0"), ("49", "STRANGER"), ("56", "KXSELL"), ("34", "1"),
            ("52", "20261206-10:15:30.179"))))
        settings = self.write("session.cfg", "[SESSION]\nBeginString=FIX.4.4\n"
                              "SenderCompID=KXBUY\nTargetCompID=KXSELL\n")
        for arguments, once in [([clean, unknown], "KX302"),
                                (["--settings", settings, judged], "KX305")]:
            runs = {}
            for jobs in ("1", "2", "3"):
                report = self.local("report-%s.html" % jobs)
                done = self.run_cli("--format", "json", "--report", report, "-j", jobs,
                                    *arguments, schema=False)
                with open(report, encoding="utf-8") as written:
                    runs[jobs] = (done.returncode, done.stdout, written.read())
            with self.subTest(once=once):
                self.assertEqual(runs["2"], runs["1"])
                self.assertEqual(runs["3"], runs["1"])
                self.assertEqual(runs["1"][1].count('"%s"' % once), 1)
                self.assertGreater(runs["1"][1].count('"line":'), 30)

    def test_a_stream_cut_among_workers_reads_as_one(self):
        # Read forward, -j 2 and -j 3 validate it a chunk at a time on several workers.
        # From the first chunk that cannot join on (more than two MiB without a message
        # start, a version without a schema, a session said once, reading that fails) the
        # rest is read on as one.
        rows = log_rows(5 << 20)
        n = len(rows)

        def gzip(name, inserted=b"", at=(50, 80)):
            parts = [rows[:n * at[0] // 100], rows[n * at[0] // 100:n * at[1] // 100],
                     rows[n * at[1] // 100:]]
            data = b"".join(parts[0] + [inserted] + parts[1] + [inserted] + parts[2])
            return self.write(name, zlib.compress(data, wbits=31))
        packed = zlib.compress(b"".join(rows), wbits=31)
        stranger = message(("35", "0"), ("49", "STRANGER"), ("56", "KXSELL"), ("34", "1"),
                           ("52", "20261206-10:15:30.179")).encode() + b"\n"
        settings = self.write("session.cfg", "[SESSION]\nBeginString=FIX.4.4\n"
                              "SenderCompID=KXBUY\nTargetCompID=KXSELL\n")
        cases = [  # name, arguments, standard input
            ("plain, standard input", ["-"], b"".join(rows)),
            ("gzip", [gzip("clean.fix.gz")], None),
            ("junk then messages", ["-"],
             b"".join(rows[:n // 2] + [b"no message on this line\n"] * 100000 + rows[n // 2:])),
            ("no schema", [gzip("odd.fix.gz", message(("35", "0"), begin="FIX.9.9").encode() +
                                b"\n")], None),
            ("a session said once", ["--settings", settings, gzip("judged.fix.gz", stranger)],
             None),
            ("gzip cut short", [self.write("cut.fix.gz", packed[:len(packed) * 3 // 4])], None),
        ]
        for name, arguments, stdin in cases:
            with self.subTest(name):
                runs = [self.run_cli("--format", "json", "-j", jobs, *arguments, stdin=stdin,
                                     schema=False) for jobs in ("1", "2", "3")]
                self.assertGreater(runs[0].stdout.count('"line":'), 10)
                for many in runs[1:]:
                    self.assertEqual((many.returncode, many.stdout),
                                     (runs[0].returncode, runs[0].stdout))

    def test_a_million_findings_in_bounded_memory(self):
        child = subprocess.Popen(self.command("--format", "json", "-"), stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        data = (lines(BAD) * 10000).encode()

        def feed():
            for _ in range(100):
                child.stdin.write(data)
            child.stdin.close()
        feeder = threading.Thread(target=feed)
        feeder.start()
        findings, carry = 0, b""
        for chunk in iter(lambda: child.stdout.read(1 << 20), b""):
            head, _, carry = (carry + chunk).rpartition(b"\n")
            findings += head.count(b'"KX201"')
        feeder.join()
        child.stdout.close()
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual((child.returncode, findings), (1, 1000000))
        if not RUNNER and not SANITIZED:
            self.assertLess(usage.ru_maxrss, 64 << 10)

if __name__ == "__main__":
    unittest.main()
