"""End-to-end tests of FIX files as users hold them: the framings, standard input and
compressed data, where each finding lies, the schema chosen from the data, and input that
cannot be read."""

import bz2
import gzip
import itertools
import json
import lzma
import os
import select
import subprocess
import unittest
import zlib

from test_kxvalidate import (KXVALIDATE, ORDER as GOOD, PREFIX, RUNNER, SOH, ENCODING, WINDOWS,
                             ProgramTest, lines, message, program_path)


def zstd(data):
    return subprocess.run(["zstd", "-q", "-c"], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


COMPRESSORS = {"gzip": gzip.compress, "xz": lzma.compress, "zstd": zstd, "bzip2": bz2.compress}
MAGIC = {"gzip": b"\x1f\x8b", "xz": b"\xfd7zXZ\x00", "zstd": b"\x28\xb5\x2f\xfd",
         "bzip2": b"BZh9"}
# Debian has only zlib for mingw: the Windows build reads gzip alone.
BUILT = {"gzip"} if WINDOWS else set(COMPRESSORS)


class FormsTest(ProgramTest):
    def test_every_form_validates_without_a_finding_of_its_own(self):
        piped = GOOD.replace(SOH, "|")
        log = lines("2026-12-07 10:00:00 INFO session up", "", PREFIX + piped,
                    "2026-12-07 10:00:01 WARN slow", PREFIX + piped + "  trailing text", "bye")
        wrapped = piped.replace("|11=", "|\n    11=").replace("|78=", "|\r\n\t78=")
        forms = [  # name, content, arguments, framing, delimiter, messages, lines passed over
            ("soh stream", GOOD * 3, [], "stream", "SOH", 3, 0),
            ("blank and comment lines first", "\n; log\n" + GOOD * 2, [], "stream", "SOH", 2, 2),
            ("one per line, LF", lines(GOOD, GOOD), [], "messages", "SOH", 2, 0),
            ("one per line, CRLF, none after the last", piped + "\r\n" + piped, [], "messages",
             "|", 2, 0),
            ("a line break after the last only", GOOD * 2 + "\n", [], "messages", "SOH", 2, 0),
            ("prefixes and log lines", log, [], "messages", "|", 2, 4),
            ("caret A", lines(GOOD.replace(SOH, "^A") * 2), [], "messages", "^A", 2, 0),
            ("another delimiter, given", lines(GOOD.replace(SOH, "/")), ["--delimiter", "/"],
             "messages", "/", 1, 0),
            # The file's delimiter is its first message's.
            ("a delimiter per message", lines(GOOD, piped, GOOD.replace(SOH, "#")) + piped, [],
             "messages", "SOH", 4, 0),
            ("soh as text", lines(*(GOOD.replace(SOH, t) for t in
                                    ("\\x01", "\\001", "<SOH>", "[SOH]"))), [],
             "messages", "\\x01", 4, 0),
            ("a message over lines", lines("log start", wrapped, wrapped), [], "messages", "|",
             2, 1),
            ("comment lines holding 8=", lines("; " + piped, "  ;" + GOOD, piped), [],
             "messages", "|", 1, 2),
        ]
        for name, content, args, *expected in forms:
            for unicode in (False, True):
                with self.subTest(name, unicode=unicode):
                    data = b"\xff\xfe" + content.encode("utf-16-le") if unicode else content
                    status, [f], findings = self.run_json(
                        *(["-u"] if unicode else []), *args, self.write("form.fix", data))
                    got = [f[k] for k in ("framing", "delimiter", "messages", "lines_passed_over")]
                    self.assertEqual((status, findings, got), (0, [], expected))

    def test_standard_input_and_compressed_data_read_as_the_file(self):
        wrong = GOOD.replace("35=D", "35=X")
        # Over a MiB, so that what was read first is dropped before the end; compressed in
        # two streams, known by their first bytes whatever the name.
        for name, content in [("stream", wrong + GOOD * 20000 + wrong),
                              ("lines", lines(GOOD, PREFIX + wrong) * 10000)]:
            data = content.encode()
            status, files, findings = self.run_json(self.write("plain.fix", data))
            self.assertEqual(status, 1)
            inputs = [("plain from standard input", "-", data),
                      ("plain named .gz", self.write("plain.gz", data), None)]
            for format in sorted(BUILT):
                packed = COMPRESSORS[format](data[:99999]) + COMPRESSORS[format](data[99999:])
                inputs += [(format, self.write("packed.fix", packed), None),
                           (format + " from standard input", "-", packed)]
            for form, source, stdin in inputs:
                with self.subTest(name, form=form):
                    self.assertEqual(self.run_json(source, stdin=stdin)[1:],
                                     ([dict(files[0], source=source)],
                                      [dict(f, file=source, source=source) for f in findings]))

    def test_a_live_pipe_is_read_as_it_comes(self):
        # A finding is written while the input stays open, compressed or not, the next
        # stream still to come; with a worker to spare, the input is read on a thread of its
        # own.
        bad = lines(GOOD.replace("35=D", "35=X"), GOOD).encode()
        forms = [("plain", lambda data: data)] + [(f, COMPRESSORS[f]) for f in sorted(BUILT)]
        for (format, pack), jobs in itertools.product(forms, ["1", "2"]):
            with self.subTest(format, jobs=jobs):
                with subprocess.Popen(RUNNER + [KXVALIDATE, "-s", self.schema, "--format",
                                                "json", "-j", jobs, "-"], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as child:
                    child.stdin.write(pack(bad))
                    child.stdin.flush()
                    ready, _, _ = select.select([child.stdout], [], [], 20)
                    self.assertTrue(ready, "no finding while the input stays open")
                    first = json.loads(child.stdout.readline())
                    self.assertEqual((first["code"], first["message_number"]), ("KX201", 1))
                    child.stdin.write(pack(lines(GOOD).encode()))
                    child.stdin.close()
                    rest = child.stdout.read()
                self.assertIn(b'"messages":3', rest.replace(b" ", b""))

    def test_each_version_takes_its_bundled_schema(self):
        def heartbeat(begin, *more):
            return message(("35", "0"), ("49", "A"), ("56", "B"), ("34", "1"),
                           ("52", "20261207-10:00:00"), *more, begin=begin)
        # FIXT.1.1 without an ApplVerID takes FIX 5.0 SP2; with one, its version over
        # FIXT.1.1, of which FIX 4.4 (6) is none. A stream takes its first message's.
        log = lines(heartbeat("FIX.4.2"), heartbeat("FIX.4.4"), heartbeat("FIXT.1.1"),
                    heartbeat("FIX.4.9"), heartbeat("FIX.4.9"), heartbeat("FIXT.1.1", ("1128", "6")))
        status, files, findings = self.run_json(
            self.write("mixed.log", log), self.write("v42.fix", heartbeat("FIX.4.2") * 2),
            schema=False)
        self.assertEqual((status, [(f["framing"], f["messages"]) for f in files]),
                         (2, [("messages", 3), ("stream", 2)]))
        self.assertEqual(len(findings), 2, findings)  # said once for each version
        self.assertRegex(findings[0]["message"], "BeginString \"FIX.4.9\".*FIX.4.0.*-s")
        self.assertEqual((findings[0]["line"], findings[0]["message_number"]), (4, 4))
        self.assertRegex(findings[1]["message"], "ApplVerID \"6\".*5.0 SP2.*-s")

    def test_a_long_line_is_never_held_whole(self):
        with open(self.local("long.fix"), "wb") as f:  # a 128 MiB line, then a message
            for _ in range(128):
                f.write(b"x" * (1 << 20))
            f.write(b"\n" + lines(GOOD).encode())
        cmd = RUNNER + [KXVALIDATE, "-q", "-s", self.schema, program_path(self.local("long.fix"))]
        child = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = child.stdout.read().decode(ENCODING)
        child.stdout.close()
        _, status, usage = os.wait4(child.pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0, out)
        self.assertIn("1 message validated, 0 with findings, 1 line passed over", out)
        if not RUNNER:
            self.assertLess(usage.ru_maxrss, 64 << 10)

    def test_input_that_ends_early_or_cannot_be_read(self):
        text = (lines(GOOD) * 20000).encode()
        # Blocks that inflate, ending inside a message, then one that cannot: the read fails
        # mid-file, right after output that must still be delivered.
        packer = zlib.compressobj(wbits=31)
        failing = packer.compress((GOOD * 10000 + GOOD[:30]).encode())
        failing += packer.flush(zlib.Z_FULL_FLUSH) + b"\xff" + packer.flush()  # no block type 3
        at = len(GOOD) * 10000 + 30
        bad = self.write("bad.fix.gz", failing)
        invalid = "reading stopped: gzip: invalid block type"
        cases = [  # name, file, standard input, framing, exit status, messages, the findings
            # (the last one's beginning), place of the last
            ("failing gzip, stream", bad, None, "stream", 2, 10000, [invalid], (at, 1, at + 1)),
            ("failing gzip, messages", bad, None, "messages", 2, 10000, [invalid],
             (at, 1, at + 1)),
            ("a pipe that ends early", "-", GOOD[:40].encode(), "auto", 1, 1,
             ["Field 10 is missing", "data ends inside a message"], None),
        ]
        for format in sorted(COMPRESSORS):
            stopped = "reading stopped: " + format + ": "
            if format not in BUILT:  # recognised by its first bytes, and not taken for text
                cases.append((format + " not built", self.write(format + ".fix", MAGIC[format]
                                                                + text), None, "auto", 2, 0,
                              [stopped + "not supported by this build"], (0, 1, 1)))
                continue
            packed = COMPRESSORS[format](text)
            damaged = bytearray(packed)
            damaged[len(damaged) // 2] ^= 0xff
            # A file is read forward as standard input is: its failures are the same.
            cases += [
                ("truncated " + format, self.write(format + "-cut.fix", packed[:len(packed) // 2]),
                 None, "auto", 2, None, [stopped + "unexpected end of file"], None),
                ("damaged " + format, self.write(format + "-damaged.fix", bytes(damaged)), None,
                 "auto", 2, None, [stopped], None),
                # A whole stream, then what begins none: read up to its end.
                (format + " then no stream", self.write(format + "-trailing.fix", packed +
                                                        b"no stream, long enough for a header\n"),
                 None, "auto", 2, 20000, [stopped], (len(text), 20001, 1)),
            ]
        for name, file, stdin, framing, status, count, expected, place in cases:
            with self.subTest(name):
                got, files, findings = self.run_json("--framing", framing, file, stdin=stdin)
                self.assertEqual(got, status, findings)
                if expected:
                    self.assertTrue(findings[-1]["message"].startswith(expected[-1]), findings)
                    # A message cut by the end of the data is a check that failed.
                    self.assertEqual(findings[-1]["result"], 19 if status == 2 else 4)
                if status != 2:
                    self.assertEqual([f["message"] for f in findings], expected)
                if count is not None:
                    self.assertEqual(files[0]["messages"], count)
                if place:
                    last = findings[-1]
                    self.assertEqual((last["offset"], last["line"], last["column"]), place)


class LocationTest(ProgramTest):
    """Each kind of finding, in both framings and both character sets, where its field is."""

    # kind, faulty message, the finding, the field it concerns (None: the message's end)
    KINDS = [
        ("value", message(("35", "X"), ("11", "ABC")), "Field 35 failed to match specified value",
         "35=X"),
        ("checksum", message(("35", "D"), ("11", "ABC"), checksum="000"),
         "The Checksum is incorrect", "10=000"),
        ("unknown tag", message(("35", "D"), ("9999", "1"), ("11", "ABC")),
         "Failed to match tag=9999 in schema file", "9999=1"),
        ("header out of place", message(("35", "D"), ("9", "5"), ("11", "ABC"), length=False),
         "Failed to find BodyLength", "35=D"),
        ("group member", message(("35", "D"), ("11", "A"), ("78", "2"), ("79", "X"), ("80", "Y"),
                                 ("80", "W")), "Field 79 is missing", "80=W"),
        ("required at the end", message(("35", "D")), "Field 11 is missing", None),
    ]

    def place(self, framing, unicode, faulty, field):
        """The file, and where the finding lies: (offset, line, column, message, field)."""
        number = 2
        if framing == "stream" and not faulty.startswith(f"8=FIX.4.4{SOH}9="):
            # A stream's header order is that of its first message: the faulty one.
            text, start, line, column, number = faulty + GOOD, 0, 1, 1, 1
        elif framing == "stream":
            good = GOOD if "11=" in faulty else message(("35", "D"))
            text = good + faulty
            start, line, column = len(good), 1, len(good) + 1
        else:
            good = PREFIX + GOOD.replace(SOH, "|")
            text = lines("log start", good, PREFIX + faulty.replace(SOH, "|"))
            start, line, column = len(text) - len(faulty) - 1, 3, len(PREFIX) + 1
        unit = 2 if unicode else 1
        data = text.encode("utf-16-le") if unicode else text.encode()
        if field is None:  # the end: of the message, or of the whole stream
            if framing == "stream":
                return data, (len(data), 1, len(text) + 1, None, None)
            return data, (start * unit, line, column, number, None)
        at = (SOH + faulty).index(SOH + field)
        return data, ((start + at) * unit, line, column + at, number, field)

    def test_each_kind_where_its_field_is(self):
        # The validator's reader stands at the first byte of the field a finding concerns.
        for (kind, faulty, text, field), framing, unicode in itertools.product(
                self.KINDS, ("stream", "messages"), (False, True)):
            with self.subTest(kind, framing=framing, unicode=unicode):
                data, where = self.place(framing, unicode, faulty, field)
                _, _, findings = self.run_json(*(["-u"] if unicode else []),
                                               self.write("f.fix", data))
                found = [f for f in findings if f["message"] == text]
                self.assertEqual(len(found), 1, findings)
                f = found[0]
                self.assertEqual((f["offset"], f["line"], f["column"], f.get("message_number"),
                                  f.get("field")), where)
                if f.get("message_number"):
                    self.assertEqual(f["msg_type"], "X" if kind == "value" else "D")


if __name__ == "__main__":
    unittest.main()
