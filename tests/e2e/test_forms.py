"""End-to-end tests of FIX files as users hold them: the framings, standard input and gzip,
where each finding lies, the summaries, the schema chosen from the data, and bad input."""

import gzip
import json
import os
import subprocess
import unittest
import zlib

import test_kxvalidate as base

SOH = base.SOH
PREFIX = "20261207-10:00:00.000 : "
def message(*fields, checksum=None, begin="FIX.4.4", length=True):
    """A message of BeginString, BodyLength (unless length is False) and the fields, with its
    CheckSum made right unless one is given."""
    body = "".join(f"{t}={v}{SOH}" for t, v in fields)
    head = f"8={begin}{SOH}" + (f"9={len(body.encode())}{SOH}" if length else "")
    total = sum((head + body).encode()) % 256
    return f"{head}{body}10={checksum or f'{total:03d}'}{SOH}"


GOOD = message(("35", "D"), ("11", "ABC"), ("78", "2"), ("79", "X"), ("80", "Y"), ("79", "Z"))


def lines(*texts, end="\n"):
    return "".join(t + end for t in texts)


class FormsTest(base.ProgramTest):
    def summary_and_findings(self, *args, stdin=None, schema=True):
        cmd = base.RUNNER + [base.KXVALIDATE] + (["-s", self.schema] if schema else [])
        done = subprocess.run(cmd + ["--format", "json", *args], capture_output=True, input=stdin,
                              timeout=120)
        objects = [json.loads(line) for line in done.stdout.decode(base.ENCODING).splitlines()]
        files = [o["file_summary"] for o in objects if "file_summary" in o]
        return done.returncode, files, [o for o in objects if "kind" in o]

    def test_every_form_validates_without_a_finding_of_its_own(self):
        piped = GOOD.replace(SOH, "|")
        log = lines("2026-12-07 10:00:00 INFO session up", "", PREFIX + piped,
                    "2026-12-07 10:00:01 WARN slow", PREFIX + piped + "  trailing text", "bye")
        forms = [  # name, content, arguments, framing, delimiter, messages, lines passed over
            ("soh stream", GOOD * 3, [], "stream", "SOH", 3, 0),
            ("blank lines, then a stream", "\n\n" + GOOD * 2, [], "stream", "SOH", 2, 2),
            ("one per line, LF", lines(GOOD, GOOD), [], "messages", "SOH", 2, 0),
            ("one per line, CRLF", lines(piped, piped, end="\r\n"), [], "messages", "|", 2, 0),
            ("a line break after the last only", GOOD * 2 + "\n", [], "messages", "SOH", 2, 0),
            ("prefixes and log lines", log, [], "messages", "|", 2, 4),
            ("semicolons", lines(GOOD.replace(SOH, ";")), [], "messages", ";", 1, 0),
            ("carets", lines(GOOD.replace(SOH, "^")), [], "messages", "^", 1, 0),
            ("caret A", lines(GOOD.replace(SOH, "^A") * 2), [], "messages", "^A", 2, 0),
            ("delimiter given", lines(piped), ["--delimiter", "|"], "messages", "|", 1, 0),
            ("messages asked for", GOOD * 2, ["--framing", "messages"], "messages", "SOH", 2, 0),
            ("8= inside a value", lines(message(("35", "D"), ("11", "A 8=FIX.4.4|9=1"))), [],
             "messages", "SOH", 1, 0),
        ]
        for name, content, args, framing, delimiter, count, passed in forms:
            for unicode in (False, True):
                with self.subTest(name, unicode=unicode):
                    data = b"\xff\xfe" + content.encode("utf-16-le") if unicode else content
                    status, files, findings = self.summary_and_findings(
                        *(["-u"] if unicode else []), *args, self.write("form.fix", data))
                    self.assertEqual((status, findings), (0, []))
                    self.assertEqual(files[0]["framing"], framing)
                    self.assertEqual(files[0]["delimiter"], delimiter)
                    self.assertEqual(files[0]["messages"], count)
                    self.assertEqual(files[0]["lines_passed_over"], passed)

    def test_stream_framing_gives_what_the_whole_file_gives(self):
        # Auto takes these as streams; asked for or not, the findings are the validator's own.
        examples = os.path.join(base.ROOT, "examples")
        files = [base.program_path(os.path.join(examples, n))
                 for n in ("orders.fix", "executions.fix", "faults.fix")]
        files.append(self.write("wrong.fix", GOOD.replace("35=D", "35=X") + GOOD))
        for file in files:
            with self.subTest(file):
                auto = self.summary_and_findings(file, schema=False)
                stream = self.summary_and_findings("--framing", "stream", file, schema=False)
                self.assertEqual(auto[1][0]["framing"], "stream")
                self.assertEqual(auto, stream)

    def test_standard_input_and_gzip_read_as_the_file(self):
        wrong = GOOD.replace("35=D", "35=X")
        # Over a MiB, so that what was read first is dropped before the end.
        for name, content in [("stream", wrong + GOOD * 20000 + wrong),
                              ("lines", lines(GOOD, PREFIX + wrong) * 10000)]:
            with self.subTest(name):
                data = content.encode()
                plain = self.summary_and_findings(self.write("plain.fix", data))
                self.assertEqual(plain[0], 1)
                packed = self.write("packed.fix.gz", gzip.compress(data))
                self.assertEqual(self.summary_and_findings(packed)[1:],
                                 ([dict(plain[1][0], source=packed)],
                                  [dict(f, file=packed, source=packed) for f in plain[2]]))
                piped = self.summary_and_findings("-", stdin=data)
                self.assertEqual(piped[1:], ([dict(plain[1][0], source="-")],
                                             [dict(f, file="-", source="-") for f in plain[2]]))

    def test_mixed_versions_take_their_bundled_schemas(self):
        def heartbeat(begin):
            return message(("35", "0"), ("49", "A"), ("56", "B"), ("34", "1"),
                           ("52", "20261207-10:00:00"), begin=begin)
        # FIXT.1.1 without an ApplVerID takes FIX 5.0 SP2; with one, its version over
        # FIXT.1.1, of which FIX 4.4 (6) is none.
        fixt44 = message(("35", "0"), ("49", "A"), ("56", "B"), ("34", "1"),
                         ("52", "20261207-10:00:00"), ("1128", "6"), begin="FIXT.1.1")
        data = lines(heartbeat("FIX.4.2"), heartbeat("FIX.4.4"), heartbeat("FIXT.1.1"),
                     heartbeat("FIX.4.9"), heartbeat("FIX.4.9"), fixt44)
        status, files, findings = self.summary_and_findings(self.write("mixed.log", data),
                                                            schema=False)
        self.assertEqual(status, 2)
        self.assertEqual(files[0]["messages"], 3)
        self.assertEqual(len(findings), 2, findings)  # said once for each version
        self.assertRegex(findings[0]["message"], "BeginString \"FIX.4.9\".*FIX.4.0.*-s")
        self.assertEqual((findings[0]["line"], findings[0]["message_number"]), (4, 4))
        self.assertRegex(findings[1]["message"], "ApplVerID \"6\".*5.0 SP2.*-s")
        # An empty -s reaches the validator as an empty schema.
        done = self.run_cli("-s", "", self.write("o.fix", GOOD), schema=False)
        self.assertEqual((done.returncode, done.stdout.splitlines()[0]),
                         (2, "?: error: No schema specs file is found!"))

    def test_nul_in_a_finding_is_shown_whole(self):
        source = self.write("zero-byte.fix", GOOD + "1\x002=x" + SOH)
        done = self.run_cli("--framing", "stream", source)
        self.assertIn("Failed to match tag=1\\x002 in schema file", done.stdout)
        _, _, findings = self.summary_and_findings("--framing", "stream", source)
        self.assertEqual(findings[0]["message"], "Failed to match tag=1\x002 in schema file")

    def test_a_long_line_is_never_held_whole(self):
        # First of the tests, while this process is small: its child's peak counts from it.
        with open(self.local("long.fix"), "wb") as f:  # a 128 MiB line, then a message
            for _ in range(128):
                f.write(b"x" * (1 << 20))
            f.write(b"\n" + lines(GOOD).encode())
        cmd = base.RUNNER + [base.KXVALIDATE, "-q", "-s", self.schema,
                             base.program_path(self.local("long.fix"))]
        child = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = child.stdout.read().decode(base.ENCODING)
        child.stdout.close()
        _, status, usage = os.wait4(child.pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0, out)
        self.assertIn("1 message validated, 0 with findings, 1 line passed over", out)
        if not base.RUNNER:
            self.assertLess(usage.ru_maxrss, 64 << 10)

    def test_bad_input_gets_a_clear_answer(self):
        cut_gzip = gzip.compress((lines(GOOD) * 20000).encode())
        # Blocks that inflate, then one that cannot: the read fails mid-file, right after
        # output that must still be delivered.
        packer = zlib.compressobj(wbits=31)
        failing = packer.compress((GOOD * 10000).encode()) + packer.flush(zlib.Z_FULL_FLUSH)
        failing += b"\xff" + packer.flush()  # block type 3 does not exist
        fields = message(("35", "D"), ("11", "A"), *[("80", "y")] * 1_000_000)
        changed = lines(GOOD.replace(SOH, "|"), GOOD.replace(SOH, ";"))
        read_error = "reading stopped: gzip: invalid block type"
        cases = [  # name, file, framing, status, messages, a finding
            ("truncated gzip", self.write("cut.fix.gz", cut_gzip[:len(cut_gzip) // 2]), "auto", 2,
             None, "reading stopped: gzip: unexpected end of file"),
            ("failing gzip, stream", self.write("bad.fix.gz", failing), "stream", 2, 10000,
             read_error),
            ("failing gzip, messages", self.write("bad2.fix.gz", failing), "messages", 2, 10000,
             read_error),
            ("not gzip", self.write("plain.fix.gz", GOOD), "auto", 2, 0,
             "reading stopped: not gzip data"),
            ("a million fields", self.write("wide.fix", fields), "auto", 1, 1,
             "Failed to match tag=80 in schema file"),
            ("the delimiter changes", self.write("changed.fix", changed), "auto", 1, 2,
             "Field 8 failed to match specified value"),
            ("cut short", self.write("short.fix", GOOD[:40]), "auto", 1, 1,
             "Field 10 is missing"),
            ("a pipe that ends early", "-", "auto", 1, 1, "Field 10 is missing"),
        ]
        for name, file, framing, status, count, finding in cases:
            with self.subTest(name):
                got, files, findings = self.summary_and_findings(
                    "--framing", framing, file, stdin=GOOD[:40].encode())
                self.assertEqual(got, status)
                if count is not None:
                    self.assertEqual(files[0]["messages"], count)
                self.assertTrue(any(f["message"].startswith(finding) for f in findings), findings)
                if status == 2:  # the read error comes last, and the file is not validated
                    self.assertEqual((findings[-1]["message"], findings[-1]["result"]),
                                     (finding, 19))


class LocationTest(base.ProgramTest):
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
        for kind, faulty, text, field in self.KINDS:
            for framing in ("stream", "messages"):
                for unicode in (False, True):
                    with self.subTest(kind, framing=framing, unicode=unicode):
                        data, where = self.place(framing, unicode, faulty, field)
                        source = self.write("f.fix", data)
                        _, objects = self.json_findings(*(["-u"] if unicode else []), source)
                        found = [o for o in objects if o["message"] == text]
                        self.assertEqual(len(found), 1, objects)
                        f = found[0]
                        self.assertEqual((f["offset"], f["line"], f["column"],
                                          f.get("message_number"), f.get("field")), where)
                        if f.get("message_number"):
                            self.assertEqual(f["msg_type"], "X" if kind == "value" else "D")

    def test_text_follows_the_compiler_convention(self):
        source = self.write("g.log", lines("log start", PREFIX + message(("35", "D")).replace(SOH, "|")))
        done = self.run_cli(source)
        self.assertIn(f"{source}:2:{len(PREFIX) + 1}: field error: Field 11 is missing "
                      "(message 1, MsgType D)\n", done.stdout)
        self.assertIn(f"{source}: summary: 1 message validated, 1 with findings, 1 line passed "
                      "over (framing messages, delimiter |)\n", done.stdout)


if __name__ == "__main__":
    unittest.main()
