"""End-to-end tests of what kxvalidate shows a person: the HTML report of each framing and
input, and, on a terminal, colour and the progress line."""

import html
import io
import os
import re
import subprocess
import threading
import time
import unittest

import test_kxvalidate as base

SOH = base.SOH
SIDE = "Field 54 failed to match specified value"


def corpus(size, faulty):
    """Clean FIX 4.4 messages; of those that are orders, the Side of the ones counted in
    `faulty` is set to Z and the Symbol of the first made markup. Also the numbers of the
    messages edited."""
    out = io.BytesIO()
    base.gen_corpus.generate(out, size=size, seed=3)
    messages = [b"8=" + m for m in out.getvalue()[2:].split(b"\x018=")]
    messages = [m + b"\x01" for m in messages[:-1]] + messages[-1:]
    orders = [i + 1 for i, m in enumerate(messages) if b"\x0135=D\x01" in m]
    edited = [orders[k - 1] for k in faulty]
    for number in edited:
        m = re.sub(rb"\x0154=\d\x01", b"\x0154=Z\x01", messages[number - 1])
        if number == edited[0]:
            m = re.sub(rb"\x0155=\w+\x01", b"\x0155=<script>x</script>\x01", m)
        messages[number - 1] = m
    return messages, edited


class Page:
    """What a report shows: the rows of its findings table (cells, and the anchor each links
    to); its messages, each its anchor, heading, place, prefix and rows of cells; its notes."""

    def __init__(self, text):
        def plain(markup):
            return html.unescape(re.sub(r"<[^>]*>", "", markup))

        def first(pattern, markup):
            found = re.search(pattern, markup, re.S)
            return plain(found[1]) if found else None

        def rows(markup):
            return [[plain(cell) for cell in re.findall(r"<td\b[^>]*>(.*?)</td>", row, re.S)]
                    for row in re.findall(r"<tr\b[^>]*>(.*?)</tr>", markup, re.S)]

        table = re.search(r'<section id="findings">.*?<tbody>(.*?)</tbody>', text, re.S)[1]
        self.links = re.findall(r'<a href="#([^"]+)">', table)
        self.findings = rows(table)
        self.messages = [{
            "id": re.search(r'id="([^"]+)"', article)[1],
            "heading": first(r"<h3>(.*?)</h3>", article),
            "place": first(r'<span class="place">(.*?)</span>', article),
            "prefix": first(r'<span class="prefix">(.*?)</span>', article),
            "rows": rows(article.partition("<tbody>")[2]),
        } for article in re.findall(r"<article\b.*?</article>", text, re.S)]
        self.notes = [plain(n) for n in re.findall(r'<p class="more">(.*?)</p>', text, re.S)]


class ReportTest(base.ProgramTest):
    def report(self, *args):
        page = self.local("report.html")
        done = self.run_cli("-q", "--report", base.program_path(page), *args, schema=False)
        self.assertIn(done.returncode, (0, 1), done.stderr)
        with open(page, encoding="ascii") as f:
            return Page(f.read())

    def test_each_faulty_message_shown_with_its_fields_named(self):
        messages, edited = corpus(1_500_000, [1, 3])
        data = b"".join(messages)
        first = sum(map(len, messages[:edited[0] - 1]))  # where the first edited one begins
        prefix = b"10:00 : "
        lines = [prefix + m.replace(SOH.encode(), b"|") + b"\n" for m in messages[:edited[1]]]
        self.write("s.fix", data)
        self.write("w.fix", b"\xff\xfe" + data.decode("latin-1").encode("utf-16-le"))
        self.write("m.log", b"".join(lines))
        in_log = sum(map(len, lines[:edited[0] - 1])) + len(prefix)
        # Standard input and gzip are read as the file is (test_forms), shown as it is.
        cases = [  # name, arguments, place of the first edited message, its prefix
            ("stream", ["s.fix"], (1, first + 1, first), None),
            ("utf-16", ["-u", "w.fix"], (1, first + 1, 2 + 2 * first), None),
            ("messages", ["m.log"], (edited[0], len(prefix) + 1, in_log), "10:00 :"),
        ]
        for name, args, place, line_prefix in cases:
            with self.subTest(name):
                files = [a if a[0] == "-" else base.program_path(self.local(a)) for a in args]
                page = self.report(*files)
                shown = page.messages[:2]
                self.assertEqual([m["heading"] for m in shown],
                                 [f"Message {n}, MsgType D NewOrderSingle" for n in edited])
                self.assertEqual(shown[0]["place"], "line %d, column %d, offset %d" % place)
                self.assertEqual(shown[0]["prefix"], line_prefix)
                rows = {r[0]: r[1:4] for r in shown[0]["rows"] if len(r) > 1}
                self.assertEqual([rows["55"], rows["54"]], [
                    ["Symbol", "<script>x</script>", ""], ["Side", "Z", ""]])
                self.assertNotIn("8", rows)  # far from its faulty fields
                # Each finding beside its field, after its place and kind.
                self.assertEqual([(r[0], r[4].split(": ", 1)[1]) for r in shown[0]["rows"]
                                  if len(r) > 1 and r[4]],
                                 [("54", SIDE), ("10", "The Checksum is incorrect")])
                self.assertEqual(page.findings[0][2:7], [str(edited[0]), "D NewOrderSingle",
                                                         "54 Side", "Z", "KX201"])

    def test_every_finding_listed_and_linked_to_its_message(self):
        # In a stream, the BeginString found wrong begins the message it belongs to, before
        # its MsgType is read.
        messages, edited = corpus(40_000, range(1, 61))
        messages[1] = messages[1].replace(b"8=FIX.4.4", b"8=FIX.9.9", 1)
        msg_type = re.search(rb"\x0135=(\w+)", messages[1])[1].decode()
        source = self.write("many.fix", b"".join(messages))
        page = self.report(source)
        _, _, found = self.run_json(source, schema=False)
        self.assertEqual([(r[2], r[6]) for r in page.findings],
                         [(str(f["message_number"]), f["code"]) for f in found])
        shown = sorted(edited + [2])
        self.assertEqual([m["heading"].split(" ")[:3] for m in page.messages],
                         [["Message", f"{n},", "MsgType"] for n in shown])
        self.assertIn(msg_type, page.messages[shown.index(2)]["heading"])
        # Each row links to the message it names.
        self.assertEqual(page.links, [f"m-1-{r[2]}" for r in page.findings])
        self.assertEqual(set(page.links), {m["id"] for m in page.messages})
        row = page.messages[shown.index(2)]["rows"][0]
        self.assertEqual(row[:3], ["8", "BeginString", "FIX.9.9"])
        self.assertIn("Field 8 failed to match specified value", row[4])
        self.assertEqual(page.notes, [])


@unittest.skipIf(base.WINDOWS, "a terminal here is no console for a Windows program")
class TerminalTest(base.ProgramTest):
    """The program with a terminal on standard output or standard error."""

    def run_on_terminal(self, args, stdout_terminal, env=None, feed=None):
        """Runs the program with a pseudo-terminal as standard error, and as standard output
        when asked; feed writes its standard input. What each received."""
        master, slave = os.openpty()
        screen = []

        def read_all():
            try:
                while chunk := os.read(master, 65536):
                    screen.append(chunk)
            except OSError:  # the terminal closed
                pass

        reader = threading.Thread(target=read_all)
        with subprocess.Popen([base.KXVALIDATE, *args], stdin=subprocess.PIPE,
                              stdout=slave if stdout_terminal else subprocess.PIPE, stderr=slave,
                              env=dict(os.environ, **(env or {}))) as proc:
            os.close(slave)
            reader.start()
            if feed:
                feed(proc.stdin)
            proc.stdin.close()
            piped = proc.stdout.read().decode() if proc.stdout else ""
            proc.wait(timeout=60)
            reader.join()
        os.close(master)
        return b"".join(screen).decode(), piped

    def test_colour_only_for_text_on_a_terminal(self):
        # A field error, then an error and its note: the place bold, each kind in its ink.
        faulty = self.write("f.fix", base.message(("35", "X"), ("11", "A")) + "\n" + base.ORDER)
        inks = ["1m", "0m", "1;35m", "0m", "1m", "0m", "1;31m", "0m", "1m", "0m", "1;36m", "0m"]
        for name, args, terminal, env, coloured in [
                ("terminal", [], True, {}, True), ("NO_COLOR", [], True, {"NO_COLOR": "1"}, False),
                ("empty NO_COLOR", [], True, {"NO_COLOR": ""}, True),
                ("json", ["--format", "json"], True, {}, False), ("pipe", [], False, {}, False),
                ("TERM=dumb", [], True, {"TERM": "dumb"}, False),
                ("never", ["--color=never"], True, {}, False),
                ("always to a pipe", ["--color", "always"], False, {"NO_COLOR": "1"}, True),
                ("always but json", ["--color=always", "--format=json"], False, {}, False)]:
            with self.subTest(name):
                screen, piped = self.run_on_terminal(
                    ["-s", self.schema, "--framing", "stream", *args, faulty], terminal,
                    {"TERM": "xterm", **env})
                self.assertEqual(re.findall(r"\x1b\[([\d;]*m)", screen + piped),
                                 inks if coloured else [], screen + piped)

    def test_progress_on_standard_error_for_a_long_run(self):
        data = b"".join(corpus(1_600_000, [])[0])

        def slowly(stdin):  # about two seconds
            for i in range(0, len(data), 1 << 16):
                stdin.write(data[i:i + (1 << 16)])
                stdin.flush()
                time.sleep(0.08)

        screen, piped = self.run_on_terminal(["-", "--format", "json"], False, feed=slowly)
        lines = re.findall(r"\r(kxvalidate: [^\r]*?) *\r", screen)
        self.assertGreater(len(lines), 1, repr(screen))
        last = re.fullmatch(r"kxvalidate: ([\d.]+) MB, (\d+) messages, [\d.]+ MB/s", lines[-1])
        self.assertTrue(last, lines[-1])
        self.assertGreater(float(last[1]), 0.5)
        self.assertGreater(int(last[2]), 1000)
        self.assertRegex(screen, r"\r +\r$")  # cleared at the end
        self.assertNotIn("MB/s", piped)
        at_once = lambda stdin: stdin.write(data)  # noqa: E731
        for name, args, feed in [("quiet", ["-q", "-"], slowly), ("quick", ["-"], at_once)]:
            with self.subTest(name):
                screen, _ = self.run_on_terminal(args, False, feed=feed)
                self.assertNotIn("MB", screen)


if __name__ == "__main__":
    unittest.main()
