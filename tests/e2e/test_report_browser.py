"""The HTML report in a real browser: headless Chromium loads the page with no console
message (the page's policy turns any script or request into one), its findings table, as
the browser parsed it, holds every finding, and every link reaches an element of the page.

Run as a script: it exits 77 (skipped) when Chromium is missing, except in CI, where
scripts/install-browser.sh must have installed it."""

import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import test_kxvalidate as base
import test_report

CHROMIUM = shutil.which("chromium")
# Headless, and nothing started that would reach for the network.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--enable-logging=stderr", "--v=0"]


class Links(html.parser.HTMLParser):
    """The ids of a document, the fragments its links name, and the links of the findings
    table's rows."""

    def __init__(self):
        super().__init__()
        self.ids, self.links, self.rows, self.section = [], [], [], None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.section = attrs.get("id")
        if "id" in attrs:
            self.ids.append(attrs["id"])
        if tag == "a" and attrs.get("href", "").startswith("#"):
            self.links.append(attrs["href"][1:])
            if self.section == "findings":
                self.rows.append(attrs["href"][1:])


class BrowserTest(base.ProgramTest):
    def test_page_loads_and_every_finding_links_to_its_message(self):
        # What the page holds is checked in test_report; here, how a browser takes it. A
        # name that would be an element, were it not escaped; a stream and a log.
        messages, _ = test_report.corpus(20_000, [1, 2, 5])
        stream = self.write("<img src=x onerror=alert(1)>.fix", b"".join(messages))
        log = self.write("s.log", b"".join(b"10:00 : " + m + b"\n" for m in messages))
        page = self.local("report.html")
        done = self.run_cli("-q", "--report", page, stream, log, schema=False)
        self.assertEqual(done.returncode, 1, done.stderr)
        _, _, found = self.run_json(stream, log, schema=False)
        with tempfile.TemporaryDirectory() as profile:
            done = subprocess.run([CHROMIUM, *FLAGS, f"--user-data-dir={profile}", "--dump-dom",
                                   "file://" + page], capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertEqual([line for line in done.stderr.decode(errors="replace").splitlines()
                          if ":CONSOLE" in line], [])
        links = Links()
        links.feed(done.stdout.decode())
        self.assertGreater(len(found), 5)
        self.assertEqual(len(links.rows), len(found))
        self.assertEqual(len(set(links.ids)), len(links.ids), "an id given twice")
        self.assertEqual(set(links.links) - set(links.ids), set())
        self.assertEqual(links.rows, [f"m-{1 + (f['source'] == log)}-{f['message_number']}"
                                      for f in found])


if __name__ == "__main__":
    if CHROMIUM is None:
        if os.environ.get("CI"):
            sys.exit("chromium is missing: scripts/install-browser.sh installs it")
        print("skipped: chromium is not installed (scripts/install-browser.sh installs it)")
        sys.exit(77)
    unittest.main(verbosity=2)
