"""The HTML report in a real browser: headless Chromium loads the page with no console
message (the page's policy turns any script or request into one), the data stays text in
the DOM, and a screenshot shows the table with its faulty fields marked.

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
    """How many pixels of each colour an 8-bit RGB or RGBA PNG holds."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("an 8-bit RGB or RGBA PNG, not interlaced, was expected")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    count = collections.Counter()
    prev = bytes(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        if kind == 2:  # up
            line = bytearray((x + p) & 255 for x, p in zip(line, prev))
        elif kind:  # sub, average, paeth
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b, c = prev[i], prev[i - step] if i >= step else 0
                if kind == 1:
                    guess = a
                elif kind == 3:
                    guess = (a + b) // 2
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    guess = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + guess) & 255
        count.update(tuple(line[i:i + 3]) for i in range(0, stride, step))
        prev = bytes(line)
    return count


class BrowserTest(base.ProgramTest):
    def setUp(self):
        super().setUp()
        messages, self.edited = test_report.corpus(20_000, [1, 2])
        # A name that would be an element, were it not escaped.
        source = self.write("<img src=x onerror=alert(1)>.fix", b"".join(messages))
        self.page = self.local("report.html")
        done = subprocess.run([base.KXVALIDATE, "-q", "--report", self.page, source],
                              capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stderr)

    def chromium(self, *args):
        with tempfile.TemporaryDirectory() as profile:
            done = subprocess.run([CHROMIUM, *FLAGS, f"--user-data-dir={profile}", *args,
                                   "file://" + self.page], capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        console = [line for line in done.stderr.decode(errors="replace").splitlines()
                   if ":CONSOLE" in line]
        self.assertEqual(console, [])
        return done.stdout.decode()

    def test_page_loads_with_its_data_as_text(self):
        dom = test_report.Page(self.chromium("--dump-dom"))
        self.assertEqual([m["heading"] for m in dom.messages],
                         [f"Message {n}, MsgType D" for n in self.edited])
        rows = {r[0]: r for r in dom.messages[0]["rows"]}
        self.assertEqual(rows["55"][1:3], ["Symbol", "<script>x</script>"])
        self.assertEqual(rows["54"][1:3], ["Side", "Z"])
        self.assertIn(test_report.SIDE, rows["54"][3])

    def test_screenshot_shows_the_marked_rows(self):
        shot = os.environ.get("KXVALIDATE_SCREENSHOT", self.local("report.png"))
        self.chromium(f"--screenshot={shot}", "--window-size=1200,1600")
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
