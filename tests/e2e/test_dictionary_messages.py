"""Property: every message a bundled dictionary allows validates with no finding against
the bundled schema converted from it, through the real program."""

import random
import unittest
import xml.etree.ElementTree as ET

import bundled
import test_kxvalidate as e2e

MESSAGES_PER_TYPE = 8
FRAMING = {"8", "9", "35", "10"}  # written by the message maker itself
# A value of each type that takes more than "1".
SAMPLES = {
    "BOOLEAN": "Y", "CURRENCY": "USD", "COUNTRY": "US", "EXCHANGE": "XNYS", "LANGUAGE": "en",
    "MONTHYEAR": "202612", "LOCALMKTDATE": "20261207", "UTCDATE": "20261207",
    "UTCDATEONLY": "20261207", "DATE": "20261207", "UTCTIMEONLY": "10:00:00.000",
    "TIME": "20261207-10:00:00", "LOCALMKTTIME": "10:00:00", "TZTIMEONLY": "10:00Z",
    "UTCTIMESTAMP": "20261207-10:00:00.000", "TZTIMESTAMP": "20261207-10:00:00Z",
}
# ApplVerID (1128) of each version over FIXT.1.1.
APPL_VER_IDS = {"FIX50": "7", "FIX50SP1": "8", "FIX50SP2": "9"}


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
            # A counter with a value list (NoSides: 1 or 2) counts within it.
            counts = [int(v.get("enum")) for v in field.iterfind("value")] or [most]
            count = rng.randint(1, min(most, max(counts)))
            out.append((tag, str(count)))
            for _ in range(count):
                out += fields(rng, d, child, chance, most, repetition=True)
        else:
            values = [v.get("enum") for v in field.iterfind("value")]
            out.append((tag, rng.choice(values) if values else SAMPLES.get(field.get("type"), "1")))
    return out


def messages(session, d, element, appl_ver_id=None):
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
        if appl_ver_id:  # every message names its version
            body = [(t, v) for t, v in body if t != "1128"]
            body.insert(1, ("1128", appl_ver_id))
        text += e2e.message(*body, begin=session.begin_string)
    return text


class DictionaryMessagesTest(e2e.ProgramTest):
    TIMEOUT = 600
    def test_allowed_messages_validate_cleanly(self):
        """Against the schema alone, and as an engine judges them."""
        for name in bundled.BUNDLED:
            with self.subTest(name):
                path, transport = bundled.dictionary_paths(name)
                dictionary = Dictionary(path)
                session = Dictionary(transport) if transport else dictionary
                # One file: the schema is loaded once per file.
                text = "".join(messages(session, d, element, APPL_VER_IDS.get(name))
                               for d in dict.fromkeys((session, dictionary))
                               for element in d.root.iterfind("messages/message"))
                source = self.write(name + ".fix", text)
                schema = e2e.program_path(bundled.schema_path(name))
                for strict in [[], ["--strict"]]:
                    status, _, findings = self.run_json("-s", schema, *strict, source, schema=False)
                    shown = [(f["code"], f.get("msg_type"), f.get("field"), f["message"])
                             for f in findings[:20]]
                    self.assertEqual((strict, status, shown), (strict, 0, []))


if __name__ == "__main__":
    unittest.main()
