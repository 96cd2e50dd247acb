import contextlib
import io
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import bundled_schemas  # noqa: E402
import dict2schema  # noqa: E402
from fixdictionary import DictionaryError  # noqa: E402

# The fields without values, then those with.
FIELDS = ("<fields>" + "".join(f"<field number='{n}' name='{name}' type='STRING'/>" for n, name in (
    (8, "BeginString"), (9, "BodyLength"), (10, "CheckSum"), (49, "Sender"), (1, "A"), (2, "B"),
    (3, "C"), (4, "D"), (5, "E"), (70, "NoX"), (71, "NoY"), (72, "NoZ")))
    + "<field number='35' name='MsgType' type='STRING'><value enum='D'/><value enum='8'/></field>"
    "<field number='6' name='Odd' type='CHAR'><value enum='a&amp;b'/><value enum='&lt;'/>"
    "<value enum='a&amp;b'/><value enum='%\"'/></field>"
    "<field number='7' name='Piped' type='CHAR'><value enum='x|y'/></field></fields>")

BEGIN = "<field name='BeginString' required='Y'/>"


def dictionary(messages, components="", header=BEGIN, trailer="",
               version="type='FIX' major='4' minor='4'"):
    return (f"<fix {version}><header>{header}</header>"
            f"<messages>{messages}</messages><trailer>{trailer}</trailer>"
            f"<components>{components}</components>{FIELDS}</fix>")


def shape(text):
    """The Transaction as the validator sees it, entities expanded, the fixed BeginString
    left out: (tag, requirement, value) or (tag, requirement, [members])."""
    def node(e):
        if e.tag == "Group":
            f = e.find("Field")
            return (f.findtext("Tag"), f.findtext("Requirement", "O"),
                    [node(c) for c in e.find("Sequence")])
        return (e.findtext("Tag"), e.findtext("Requirement", "O"), e.findtext("Value"))
    return [node(c) for c in ET.fromstring(text).find("Transaction") if c.findtext("Tag") != "8"]


def msg(body, name="M"):
    return f"<message name='{name}' msgtype='D'>{body}</message>"


def group(body, name="NoX", required="N"):
    return f"<group name='{name}' required='{required}'>{body}</group>"


def fields(*names, required="N"):
    return "".join(f"<field name='{n}' required='{required}'/>" for n in names)


class ConverterTest(unittest.TestCase):
    def test_shipped_schemas_are_what_the_command_makes(self):
        with tempfile.TemporaryDirectory() as folder, contextlib.redirect_stderr(io.StringIO()):
            out = os.path.join(folder, "out.xml")
            for name in bundled_schemas.BUNDLED:
                application, transport = bundled_schemas.dictionary_paths(name)
                args = [application, "-o", out] + (["-t", transport] if transport else [])
                with self.subTest(name):
                    self.assertEqual(dict2schema.main(args), 0)
                    with open(out, encoding="utf-8") as f, \
                            open(bundled_schemas.schema_path(name), encoding="utf-8") as shipped:
                        self.assertEqual(f.read(), shipped.read())
            # From FIX 5.0 on, an application layer needs its session layer's dictionary.
            self.assertEqual(dict2schema.main([application]), 1)

    def test_shapes(self):
        # Only what the shipped schemas leave untried: they hold required members,
        # components, nested groups and the header's order.
        m1, m2 = (lambda body: msg(body, "M1")), (lambda body: msg(body, "M2"))
        cases = [
            ("orders that disagree: a member twice, optional at both places",
             dictionary(m1(group(fields("A") + fields("B", required="Y")))
                        + m2(group(fields("B", "A", required="Y")))),
             [("70", "O", [("1", "O", None), ("2", "R", None), ("1", "O", None)])]),
            ("a tag that counts a group is only that group",
             dictionary(msg(fields("NoX"), "M1") + msg(group(fields("A")), "M2")),
             [("70", "O", [("1", "R", None)])]),
            ("enum values joined, duplicates dropped, unusable sets left out",
             dictionary(msg(fields("Odd", "Piped"))),
             [("6", "O", "a&b|<|%\""), ("7", "O", None)]),
        ]
        for name, source, expected in cases:
            with self.subTest(name), contextlib.redirect_stderr(io.StringIO()):
                self.assertEqual(shape(dict2schema.convert(source)), expected)

    def test_shared_group_written_once(self):
        shared = group(fields("Odd", "C"), "NoZ")
        text = dict2schema.convert(dictionary(
            msg(group(fields("A") + shared) + group(fields("B") + shared, "NoY"))))
        self.assertEqual(text.count("<Sequence>"), 3)
        nested = ("72", "O", [("6", "R", 'a&b|<|%"'), ("3", "O", None)])
        self.assertEqual(shape(text), [("70", "O", [("1", "R", None), nested]),
                                       ("71", "O", [("2", "R", None), nested])])

    def test_broken_dictionaries_are_refused(self):
        cases = [
            dictionary(msg(fields("Nope"))),
            dictionary(msg("<component name='P'/>"), "<component name='P'><component name='P'/>"
                       "</component>"),
            dictionary(msg(group("<component name='P'/>")),
                       "<component name='P'>" + group(fields("A")) + "</component>"),
            dictionary(msg(group(group(fields("A"), "NoY")), "M1")
                       + msg(group(group(fields("B"), "NoX"), "NoY"), "M2")),
            dictionary(msg(fields("A")), header=""),
        ]
        for source in cases:
            with self.assertRaises(DictionaryError):
                dict2schema.convert(source)


if __name__ == "__main__":
    unittest.main()
