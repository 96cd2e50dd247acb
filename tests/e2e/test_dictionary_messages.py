"""Property: every message a bundled dictionary allows validates with no finding against
the bundled schema converted from it, through the real program."""

import os
import random
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import test_kxvalidate as e2e

sys.path.insert(0, os.path.join(e2e.ROOT, "tools"))
import bundled_schemas  # noqa: E402

MESSAGES_PER_TYPE = 8
FRAMING = {"8", "9", "35", "10"}  # written by the message maker itself


class Dictionary:
    def __init__(self, path):
        self.root = ET.parse(path).getroot()
        self.fields = {f.get("name"): f for f in self.root.iterfind("fields/field")}
        self.components = {c.get("name"): c for c in self.root.iterfind("components/component")}

    def begin_string(self):
        r = self.root
        return f"{r.get('type')}.{r.get('major')}.{r.get('minor')}"

    def members(self, element, required=True):
        """(field or group element, required) in element's order, components expanded."""
        for child in element:
            needed = required and child.get("required") == "Y"
            if child.tag == "component":
                yield from self.members(self.components[child.get("name")], needed)
            else:
                yield child, needed


class MessageMaker:
    """Messages in the dictionary's member order: required members always, optional ones
    with the given chance, each group with one to max_repetitions repetitions whose first
    member is always present, a tag at most once per repetition (at its first place)."""

    def __init__(self, rng, chance, max_repetitions):
        self.rng, self.chance, self.max_repetitions = rng, chance, max_repetitions

    def fields(self, dictionary, element, repetition=False):
        out, seen = [], set()
        for child, required in dictionary.members(element):
            tag = dictionary.fields[child.get("name")].get("number")
            if tag in seen or tag in FRAMING:
                continue
            first = repetition and not seen
            seen.add(tag)
            if not (required or first or self.rng.random() < self.chance):
                continue
            if child.tag == "group":
                count = self.rng.randint(1, self.max_repetitions)
                out.append((tag, str(count)))
                for _ in range(count):
                    out += self.fields(dictionary, child, repetition=True)
            else:
                out.append((tag, self.value(dictionary.fields[child.get("name")])))
        return out

    def value(self, field):
        values = [v.get("enum") for v in field.iterfind("value")]
        return self.rng.choice(values) if values else "1"

    def message(self, session, dictionary, message):
        fields = [("35", message.get("msgtype"))]
        fields += self.fields(session, session.root.find("header"))
        fields += self.fields(dictionary, message)
        fields += self.fields(session, session.root.find("trailer"))
        body = "".join(f"{t}={v}\x01" for t, v in fields)
        head = f"8={session.begin_string()}\x019={len(body.encode())}\x01"
        return f"{head}{body}10={sum((head + body).encode()) % 256:03d}\x01"


def messages(session, dictionary, element):
    """The messages of one type: the first with every optional member and one repetition
    per group, the others drawn at random."""
    rng = random.Random(element.get("name"))
    makers = [MessageMaker(rng, 1.0, 1)] + [MessageMaker(rng, 0.5, 3)] * (MESSAGES_PER_TYPE - 1)
    return "".join(m.message(session, dictionary, element) for m in makers)


class DictionaryMessagesTest(unittest.TestCase):
    def test_allowed_messages_validate_cleanly(self):
        for name in bundled_schemas.BUNDLED:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path, transport = bundled_schemas.dictionary_paths(name)
                dictionary = Dictionary(path)
                session = Dictionary(transport) if transport else dictionary
                # One file: the schema is loaded once per file.
                source = os.path.join(folder, name + ".fix")
                with open(source, "w", encoding="ascii", newline="") as f:
                    for d in dict.fromkeys((session, dictionary)):
                        for element in d.root.iterfind("messages/message"):
                            f.write(messages(session, d, element))
                schema = e2e.program_path(bundled_schemas.schema_path(name))
                done = subprocess.run(
                    e2e.RUNNER + [e2e.KXVALIDATE, "-s", schema, e2e.program_path(source)],
                    capture_output=True, encoding=e2e.ENCODING, timeout=600)
                findings = [line for line in done.stdout.splitlines()[:-1]
                            if ": summary: " not in line]
                self.assertEqual((done.returncode, findings[:20]), (0, []), done.stderr)


if __name__ == "__main__":
    unittest.main()
