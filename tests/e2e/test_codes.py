"""End-to-end tests of what kxvalidate writes by finding code: --select and --ignore, and
findings as a SARIF log."""

import json
import os
import unittest
import urllib.parse

import jsonschema

from test_kxvalidate import ORDER, WINDOWS, ProgramTest, message

# One finding each: KX201, KX202, KX106; then a clean message.
FAULTY = "\n".join([message(("35", "X"), ("11", "A")), message(("35", "D")),
                    message(("35", "D"), ("11", "B"), checksum="000"), ORDER]) + "\n"


class SelectIgnoreTest(ProgramTest):
    def test_findings_left_out_are_written_and_counted_nowhere(self):
        # Which codes each option leaves out is test_codefilter's.
        source = self.write("faulty.fix", FAULTY)
        for args, codes in [
                ([], ["KX201", "KX202", "KX106"]),
                (["--select", "KX2", "--ignore", "KX202"], ["KX201"]),
                (["--ignore", "KX2,KX106"], []),
        ]:
            with self.subTest(args=args):
                for jobs in ("1", "2"):  # -j 2: the second file is held for its turn
                    done = self.run_cli("--format", "json", "-j", jobs, "--framing", "messages",
                                        *args, source, source)
                    objects = [json.loads(line) for line in done.stdout.splitlines()]
                    found = [o["code"] for o in objects if "code" in o]
                    ends = [o["file_summary"] for o in objects if "file_summary" in o]
                    self.assertEqual(
                        (done.returncode, found, [(e["result"], e["messages_with_findings"])
                                                  for e in ends], objects[-1]["summary"]),
                        (1 if codes else 0, codes * 2, [(0, len(codes))] * 2,
                         {"files": 2, "findings": 2 * len(codes), "not_validated": 0,
                          "messages": 8, "messages_with_findings": 2 * len(codes),
                          "lines_passed_over": 0}))

    def test_the_report_leaves_them_out_too(self):
        page = self.local("report.html")
        self.run_cli("--ignore", "KX201,KX106", "--report", page, self.write("faulty.fix", FAULTY))
        with open(page, encoding="utf-8") as f:
            report = f.read()
        self.assertIn("Field 11 is missing", report)
        self.assertNotIn("specified value", report)
        self.assertNotIn("Checksum", report)
        self.assertNotIn("Message 1,", report)  # its only finding left out, it is not shown

    def test_a_file_not_validated_still_fails_the_run(self):
        order = self.write("order.fix", ORDER)
        done = self.run_cli("-s", "", "--ignore", "KX0", order, schema=False)
        self.assertEqual((done.returncode, "No schema" in done.stdout,
                          " 0 findings, 1 not validated;" in done.stdout), (2, False, True))

# The format's own schema, as published with it.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "sarif-schema-2.1.0.json"), encoding="utf-8") as f:
    SARIF = jsonschema.Draft7Validator(json.load(f))


def check_sarif(test, log):
    """A valid SARIF 2.1.0 log of one run, each result naming its rule by id and index with
    the rule's level; its driver, results and whether it says the run was carried out."""
    errors = [f"{list(e.absolute_path)}: {e.message}" for e in SARIF.iter_errors(log)]
    test.assertEqual(errors, [])
    test.assertEqual(len(log["runs"]), 1)
    run = log["runs"][0]
    driver = run["tool"]["driver"]
    rules = driver["rules"]
    test.assertEqual(len({r["id"] for r in rules}), len(rules))
    for rule in rules:
        test.assertRegex(rule["id"], r"^KX\d{3}$")
        test.assertTrue(rule["shortDescription"]["text"])
    for result in run["results"]:
        rule = rules[result["ruleIndex"]]
        test.assertEqual((rule["id"], rule["defaultConfiguration"]["level"]),
                         (result["ruleId"], result["level"]))
    return driver, run["results"], run["invocations"][0]["executionSuccessful"]


class SarifTest(ProgramTest):
    def test_each_finding_a_result_where_json_places_it(self):
        source = self.write("a faulty#1.fix", FAULTY)
        # A Windows build names it Z:\\...: file:///Z:/...
        path = "/" + source.replace("\\", "/") if WINDOWS else source
        version = self.run_cli("--version").stdout.split()[-1]
        for args in ([], ["--select", "KX2"], ["--framing", "stream"]):
            with self.subTest(args=args):
                listed = self.run_cli("--format", "json", *args, source)
                done = self.run_cli("--format", "sarif", *args, source)
                driver, results, succeeded = check_sarif(self, json.loads(done.stdout))
                self.assertEqual((driver["name"], driver["version"], succeeded,
                                  done.returncode), ("kxvalidate", version, True,
                                                     listed.returncode))
                expected = [json.loads(line) for line in listed.stdout.splitlines()]
                expected = [f for f in expected if "code" in f]
                self.assertEqual(len(results), len(expected))
                for result, f in zip(results, expected):
                    physical = result["locations"][0]["physicalLocation"]
                    uri = physical["artifactLocation"]["uri"]
                    self.assertEqual(
                        (result["ruleId"], result["level"], result["message"]["text"],
                         urllib.parse.unquote(urllib.parse.urlparse(uri).path), physical["region"]),
                        (f["code"], "error", f["message"], path,
                         {"startLine": f["line"], "startColumn": f["column"],
                          "byteOffset": f["offset"]}))
                    self.assertNotIn(" ", uri)

    def test_a_run_that_did_not_validate(self):
        order = self.write("order.fix", ORDER)
        done = self.run_cli("--format", "sarif", "-s", "", order, schema=False)
        _, results, succeeded = check_sarif(self, json.loads(done.stdout))
        self.assertEqual((done.returncode, succeeded, [(r["ruleId"], "locations" in r)
                                                       for r in results]),
                         (2, False, [("KX001", False)]))


if __name__ == "__main__":
    unittest.main()
