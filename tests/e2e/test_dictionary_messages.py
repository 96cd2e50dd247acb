"""Property: every message a bundled dictionary allows validates with no finding against
the bundled schema converted from it, through the real program."""

import random
import unittest
import xml.etree.ElementTree as ET

import bundled
import test_kxvalidate as e2e

MESSAGES_PER_TYPE = 8
FRAMING = {"8", "9", "35", "10"}  # written by the message maker itself


class Dictionary:
    def __init__(self, path):
        self.root = r = ET.parse(path).getroot()
        self.begin_string = f"{r.get('type')}.{r.get('major')}.{r.get('minor')}"
        self.fields = {f.get("name"): f for f in r.iterfind("fields/field")}
        self.components = {c.get("name"): c for c in r.iterfind("components/component")}

    def members(self, element, required=True):
        """(field or group element, required) in element's order, components expanded."""
        for child in element:
            needed = required and child.get("required") == "Y"
            if child.tag == "component":
                yield from self.members(self.components[child.get("name")], needed)
            else:
                yield child, needed


def fields(rng, d, element, chance, most, repetition=False):
    """Fields in the dictionary's member order: required members always, optional ones
    with the given chance, each group with one to `most` repetitions whose first member is
    always present, a tag at most once per repetition (at its first place)."""
    out, seen = [], set()
    for child, required in d.members(element):
        field = d.fields[child.get("name")]
        tag = field.get("number")
        if tag in seen or tag in FRAMING:
            continue
        first = repetition and not seen
        seen.add(tag)
        if not (required or first or rng.random() < chance):
            continue
        if child.tag == "group":
            count = rng.randint(1, most)
            out.append((tag, str(count)))
            for _ in range(count):
                out += fields(rng, d, child, chance, most, repetition=True)
        else:
            values = [v.get("enum") for v in field.iterfind("value")]
            out.append((tag, rng.choice(values) if values else "1"))
    return out


def messages(session, d, element):
    """The messages of one type: the first with every optional member and one repetition
    per group, the others drawn at random."""
    rng = random.Random(element.get("name"))
    parts = [(session, session.root.find("header")), (d, element),
             (session, session.root.find("trailer"))]
    text = ""
    for chance, most in [(1.0, 1)] + [(0.5, 3)] * (MESSAGES_PER_TYPE - 1):
        body = [("35", element.get("msgtype"))]
        for owner, part in parts:
            body += fields(rng, owner, part, chance, most)
        text += e2e.message(*body, begin=session.begin_string)
    return text


class DictionaryMessagesTest(e2e.ProgramTest):
    TIMEOUT = 600
    def test_allowed_messages_validate_cleanly(self):
        for name in bundled.BUNDLED:
            with self.subTest(name):
                path, transport = bundled.dictionary_paths(name)
                dictionary = Dictionary(path)
                session = Dictionary(transport) if transport else dictionary
                # One file: the schema is loaded once per file.
                text = "".join(messages(session, d, element)
                               for d in dict.fromkeys((session, dictionary))
                               for element in d.root.iterfind("messages/message"))
                status, _, findings = self.run_json(
                    "-s", e2e.program_path(bundled.schema_path(name)),
                    self.write(name + ".fix", text), schema=False)
                self.assertEqual((status, findings[:20]), (0, []))


if __name__ == "__main__":
    unittest.main()
