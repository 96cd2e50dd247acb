"""The HTML report in a real browser: headless Chromium loads the page with no console
message (the page's policy turns any script or request into one), and a screenshot shows
the table with its faulty fields marked.

Run as a script: it exits 77 (skipped) when Chromium is missing, except in CI, where
scripts/install-browser.sh must have installed it."""

import collections
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import test_kxvalidate as base
import test_report

CHROMIUM = shutil.which("chromium")
# Headless, and nothing started that would reach for the network.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--enable-logging=stderr", "--v=0"]
MARKED = (0xff, 0xeb, 0xe9)  # the background of a faulty field's row


def colours(path):
    """How many pixels of each colour an 8-bit RGB or RGBA PNG, not interlaced, holds."""
    with open(path, "rb") as f:
        data = f.read()
    pos, packed = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(
                ">IIBBBBB", data[pos + 8:pos + 21])
        elif kind == b"IDAT":
            packed += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    assert depth == 8 and colour in (2, 6) and not interlace, (depth, colour, interlace)
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(packed), width * step
    count, prev = collections.Counter(), bytes(stride)
    for at in range(0, height * (stride + 1), stride + 1):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        for i in range(stride) if kind else ():  # sub, up, average, paeth
            a, b, c = (line[i - step], prev[i], prev[i - step]) if i >= step else (0, prev[i], 0)
            p = a + b - c  # paeth: the nearest of a, b, c to p, in that order on a tie
            line[i] = (line[i] + ((a, b, (a + b) // 2)[kind - 1] if kind < 4 else min(
                (abs(p - a), 0, a), (abs(p - b), 1, b), (abs(p - c), 2, c))[2])) & 255
        count.update(tuple(line[i:i + 3]) for i in range(0, stride, step))
        prev = bytes(line)
    return count


class BrowserTest(base.ProgramTest):
    def test_page_loads_and_shows_the_faulty_rows_marked(self):
        # What the page holds is checked in test_report; here, how a browser takes it.
        # A name that would be an element, were it not escaped.
        source = self.write("<img src=x onerror=alert(1)>.fix",
                            b"".join(test_report.corpus(20_000, [1, 2])[0]))
        page, shot = self.local("report.html"), self.local("report.png")
        done = self.run_cli("-q", "--report", page, source, schema=False)
        self.assertEqual(done.returncode, 1, done.stderr)
        shot = os.environ.get("KXVALIDATE_SCREENSHOT", shot)
        with tempfile.TemporaryDirectory() as profile:
            done = subprocess.run([CHROMIUM, *FLAGS, f"--user-data-dir={profile}",
                                   f"--screenshot={shot}", "--window-size=1200,1600",
                                   "file://" + page], capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertEqual([line for line in done.stderr.decode(errors="replace").splitlines()
                          if ":CONSOLE" in line], [])
        count = colours(shot)
        self.assertGreater(len(count), 50, "a blank page")
        # The first message's two marked rows (Side, CheckSum), each about 1,100 by 25 pixels.
        self.assertGreater(count[MARKED], 2 * 20_000, count.most_common(8))


if __name__ == "__main__":
    if CHROMIUM is None:
        if os.environ.get("CI"):
            sys.exit("chromium is missing: scripts/install-browser.sh installs it")
        print("skipped: chromium is not installed (scripts/install-browser.sh installs it)")
        sys.exit(77)
    unittest.main(verbosity=2)
