"""End-to-end tests of the dictionary checks: each message judged as a FIX engine judges it,
with the bundled dictionaries, the user's own, or an engine's session settings."""

import json
import os
import unittest

from test_kxvalidate import ROOT, SOH, WINDOWS, ProgramTest, lines, program_path

DICTIONARIES = os.path.join(ROOT, "dictionaries")
ORDER = [("35", "D"), ("49", "CLIENT"), ("56", "BROKER"), ("34", "2"),
         ("52", "20261207-10:00:00.000"), ("11", "ord1"), ("55", "IBM"), ("54", "1"),
         ("60", "20261207-10:00:00"), ("38", "100"), ("40", "2"), ("44", "10.5")]


def fix(fields, begin="FIX.4.4", body_length=None):
    """A message of the fields, its BodyLength right unless one is given, its CheckSum right."""
    body = "".join(f"{t}={v}{SOH}" for t, v in fields)
    length = len(body.encode()) if body_length is None else body_length
    head = f"8={begin}{SOH}9={length}{SOH}"
    return f"{head}{body}10={sum((head + body).encode()) % 256:03d}{SOH}"


def changed(fields, **values):
    """The fields with values replaced (tag=None drops the field)."""
    out = []
    for tag, value in fields:
        new = values.get("t" + tag, value)
        if new is not None:
            out.append((tag, new))
    return out


def wrong_sum(message):
    """The message with its three CheckSum digits one off."""
    right = int(message[-4:-1])
    return f"{message[:-4]}{(right + 1) % 256:03d}{SOH}"


def judged(findings):
    return [(f["message_number"], f["code"], f.get("field"), f["check"], f.get("reject_reason"))
            for f in findings if "check" in f]


class StrictTest(ProgramTest):
    def test_each_fault_found_at_its_field(self):
        bad_sum = wrong_sum(fix(ORDER))
        faults = [  # message, the one dictionary finding it gets (None: clean)
            (fix(ORDER), None),
            (fix(changed(ORDER, t54=None)), ("KX401", "54", "ValidateRequiredFields", 1)),
            (fix(changed(ORDER, t44="abc")), ("KX406", "44=abc", "ValidateDataFormats", 6)),
            (fix(changed(ORDER, t54="Z")), ("KX405", "54=Z", "ValidateDataFormats", 5)),
            (fix(changed(ORDER, t11="")), ("KX404", "11=", "ValidateFieldsHaveValues", 4)),
            (fix(ORDER + [("55", "IBM")]), ("KX413", "55=IBM", "ValidateRepeatedTags", 13)),
            (fix(ORDER + [("112", "T")]), ("KX402", "112=T", "AllowUnknownMsgFields", 2)),
            (fix(ORDER + [("43", "N")]),
             ("KX414", "43=N", "ValidateFieldsOutOfOrder", 14)),
            (fix(ORDER, body_length=5), ("KX420", "9=5", "ValidateLengthAndChecksum", None)),
            (bad_sum, ("KX421", bad_sum[-7:-1], "ValidateLengthAndChecksum", None)),
        ]
        source = self.write("orders.fix", lines(*(m for m, _ in faults)))
        status, summaries, findings = self.run_json("--strict", source, schema=False)
        expected = [(n, *f) for n, (_, f) in enumerate(faults, 1) if f]
        self.assertEqual((status, judged(findings)), (1, expected))
        # The validator's findings of the same faults (54=Z, the CheckSum) give way.
        self.assertEqual([f["code"] for f in findings if "check" not in f], [])
        self.assertEqual((summaries[0]["dictionary_findings"], summaries[0]["result"]),
                         (len(expected), 4))
        # The same faults at the same fields whatever the delimiter or character set.
        text = lines(*(m for m, _ in faults))
        for name, content, args in [("bar.fix", text.replace(SOH, "|"), []),
                                    ("utf16.fix", text.encode("utf-16-le"), ["-u"])]:
            with self.subTest(name):
                _, _, other = self.run_json("--strict", *args, self.write(name, content),
                                            schema=False)
                self.assertEqual(judged(other), expected)
        # Text: the reason an engine sends, at the usual place; the summary counts apart.
        done = self.run_cli("--strict", source, schema=False)
        self.assertIn(f"orders.fix:2:1: field error: Required tag missing (373=1) (message 2, "
                      f"MsgType D NewOrderSingle, field 54 Side)", done.stdout.splitlines()[0])
        self.assertIn(f"findings ({len(expected)} by the dictionary checks)", done.stdout)
        page = self.local("report.html")
        self.run_cli("--strict", "--report", page, source, schema=False)
        with open(page, encoding="utf-8") as f:
            html = f.read()
        self.assertIn(f"({len(expected)} by the dictionary checks)", html)
        self.assertIn("Required tag missing (373=1)", html)

    def test_a_message_of_many_findings(self):
        # Past the findings a message holds at first, the validator's of the same fault still
        # give way; and the findings are placed in one walk of the message, not one each.
        n = 40000
        source = self.write("many.fix", lines(fix([("35", "D")] + [("54", "Z")] * n)))
        status, _, findings = self.run_json("--strict", "--select", "KX201,KX405", source,
                                            schema=False)
        self.assertEqual((status, [f["code"] for f in findings]), (1, ["KX405"] * n))
        self.assertEqual(sorted(f["offset"] for f in findings), [f["offset"] for f in findings])

    @unittest.skipIf(WINDOWS, "the ANSI code page reads every byte as a character")
    def test_a_byte_not_utf8_in_quoted_data_is_replaced(self):
        # The CheckSum check quotes the field's raw bytes; its last digit becomes 80.
        message = fix(ORDER).encode()
        checksum = message[-4:-1].decode()
        source = self.write("raw.fix", message[:-2] + b"\x80" + SOH.encode())
        quoted = f"CheckSum is '{checksum[:2]}\ufffd' but the bytes before it sum to {checksum}"
        done = self.run_cli("--format", "json", "--strict", source, schema=False)
        findings = [json.loads(line) for line in done.stdout.splitlines()]
        self.assertIn(quoted, [f.get("message") for f in findings])
        done = self.run_cli("--format", "sarif", "--strict", source, schema=False)
        results = json.loads(done.stdout)["runs"][0]["results"]
        self.assertIn(quoted, [r["message"]["text"] for r in results])

    def test_switches_and_their_misuse(self):
        source = self.write("o.fix", lines(fix(changed(ORDER, t54=None, t44="abc"))))
        for args, status, codes in [
            ([], 0, []),  # without the checks, as before
            (["--strict"], 1, ["KX401", "KX406"]),
            (["--strict", "-o", "ValidateRequiredFields=N"], 1, ["KX406"]),
            (["--strict", "-o", "ValidateRequiredFields=N", "-o", "ValidateDataFormats=N"], 0,
             []),
        ]:
            with self.subTest(args=args):
                got, _, findings = self.run_json(*args, source, schema=False)
                self.assertEqual((got, [f["code"] for f in findings]), (status, codes))
        for args, error in [
            (["-o", "ValidateDataFormats=N"], "sets a check of --strict"),
            (["--strict", "-o", "ValidateDataFormats=maybe"], "takes Y or N, not maybe"),
            (["--strict", "--framing", "stream"], "--framing stream cannot be used"),
        ]:
            with self.subTest(args=args):
                done = self.run_cli(*args, source, schema=False)
                self.assertEqual(done.returncode, 2)
                self.assertIn(error, done.stderr)
                self.assertIn("Try 'kxvalidate --help'", done.stderr)

    def test_unknown_tags_allowed_do_not_hide_the_rest(self):
        source = self.write("u.fix", lines(fix(ORDER + [("4999", "x"), ("99", "abc")])))
        for switches, codes in [([], ["KX400", "KX406"]),
                                (["-o", "AllowUnknownMsgFields=Y"], ["KX406"])]:
            with self.subTest(switches=switches):
                _, _, findings = self.run_json("--strict", *switches, source, schema=False)
                # The validator's own "Failed to match tag" gives way to the checks' verdict.
                self.assertEqual([f["code"] for f in findings], codes)

    def test_the_validators_finding_stands_where_the_checks_say_nothing(self):
        # The test schema lists MsgType D and F only: 35=G fails it; the checks find 54=Z.
        replace = changed(ORDER, t35="G", t54="Z") + [("41", "ord0")]
        source = self.write("g.fix", lines(fix(replace)))
        _, _, findings = self.run_json("--strict", source)
        self.assertEqual([(f["code"], f["field"]) for f in findings],
                         [("KX201", "35=G"), ("KX405", "54=Z")])

    def test_a_data_field_is_read_by_its_length(self):
        data = "ab" + SOH + "c=d"
        message = fix(ORDER[:5] + [("90", str(len(data))), ("91", data)] + ORDER[5:])
        source = self.write("d.fix", lines(message))
        self.assertEqual(self.run_json("--strict", source, schema=False)[::2], (0, []))
        # Without the checks the validator reads the data as fields.
        status, _, findings = self.run_json(source, schema=False)
        self.assertEqual((status, findings[0]["code"], "DATA field" in findings[0]["note"]),
                         (1, "KX104", True))

    def venue_dictionary(self):
        """FIX 4.4's dictionary with a user-defined field on NewOrderSingle, as spec/venue44.xml."""
        with open(os.path.join(DICTIONARIES, "FIX44.xml")) as f:
            venue = f.read()
        venue = venue.replace("<fields>", "<fields>\n<field number='5001' name='VenueTag' type='INT'/>", 1)
        venue = venue.replace("msgtype='D' msgcat='app'>",
                              "msgtype='D' msgcat='app'>\n<field name='VenueTag' required='N'/>", 1)
        self.assertIn("VenueTag' required", venue)
        os.mkdir(self.local("spec"))
        return self.write("spec/venue44.xml", venue)

    def test_the_users_dictionary_is_the_validators_schema_too(self):
        venue = self.venue_dictionary()
        source = self.write("v.fix", lines(fix(ORDER[:6] + [("5001", "7")] +
                                               changed(ORDER[6:], t54="Z"))))
        # Its walk goes past the user's field, to find the value of 54 after it too.
        for args, codes in [(["--dictionary", venue], ["KX405"]),
                            (["--strict"], ["KX400", "KX405"])]:
            with self.subTest(args=args):
                _, _, findings = self.run_json(*args, source, schema=False)
                self.assertEqual([f["code"] for f in findings], codes)

    def test_settings_judge_each_session_as_its_engine(self):
        self.venue_dictionary()
        settings = self.write("engine.cfg", lines(
            "# two sessions of different versions", "[DEFAULT]", "ConnectionType=initiator",
            "ValidateUserDefinedFields=Y", "", "[SESSION]", "BeginString=FIX.4.4",
            "SenderCompID=CLIENT", "TargetCompID=BROKER", "DataDictionary=spec/venue44.xml", "",
            "[SESSION]", "BeginString=FIX.4.2", "SenderCompID=CLIENT", "TargetCompID=OTHER",
            "ValidateRequiredFields=N"))
        tagged = ORDER + [("5001", "7")]
        back = changed(tagged, t49="BROKER", t56="CLIENT")  # the other direction
        fix42 = changed(tagged, t56="OTHER", t54=None)
        source = self.write("log.fix", lines(fix(tagged), fix(back), fix(fix42, "FIX.4.2"),
                                             fix(changed(tagged, t56="NOBODY"))))
        status, _, findings = self.run_json("--settings", settings, source, schema=False)
        judgedOnly = [(n, code) for n, code, *_ in judged(findings)]
        # 4.4 both ways: the venue's field is known; 4.2: not defined, Side not required;
        # a session the settings lack: said once.
        self.assertEqual((status, judgedOnly), (1, [(3, "KX400")]))
        self.assertEqual([(f["message_number"], f["code"]) for f in findings
                          if f["code"] == "KX305"], [(4, "KX305")])

    def test_a_version_without_a_dictionary_is_said_once(self):
        source = self.write("v.fix", lines(fix(ORDER, "FIX.4.9"), fix(ORDER, "FIX.4.9")))
        for args, text in [
            (["-s", program_path(os.path.join(ROOT, "schemas", "FIX44.xml"))],
             'not judged by the dictionary checks: no bundled dictionary for BeginString "FIX.4.9"'
             ': the bundled ones are for'),
            ([], 'no bundled schema for BeginString "FIX.4.9": the bundled ones are for'),
        ]:
            with self.subTest(args=args):
                _, _, findings = self.run_json("--strict", *args, source, schema=False)
                said = [f["message"] for f in findings if f["code"] in ("KX302", "KX305")]
                self.assertEqual(len(said), 1)
                self.assertTrue(said[0].startswith(text), said[0])

    def test_a_bad_dictionary_stops_the_run(self):
        source = self.write("o.fix", lines(fix(ORDER)))
        for name, text, error in [
            ("cut.xml", "<fix type='FIX' major='4' minor='4'><fields>", "cut.xml:1:"),
            ("missing.xml", None, "missing.xml"),
        ]:
            with self.subTest(name):
                path = self.write(name, text) if text is not None else program_path(self.local(name))
                done = self.run_cli("--dictionary", path, source, schema=False)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertIn(error, done.stderr)


if __name__ == "__main__":
    unittest.main()
