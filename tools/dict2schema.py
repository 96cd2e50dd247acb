#!/usr/bin/env python3
"""Convert a FIX data dictionary (XML) into a kxvfix schema specification.

    python3 tools/dict2schema.py tools/dictionaries/FIX44.xml -o schemas/FIX44.xml
    python3 tools/dict2schema.py --transport tools/dictionaries/FIXT11.xml \\
        tools/dictionaries/FIX50SP2.xml -o schemas/FIX50SP2.xml

The validator checks a whole file against one field map, so the dictionary's messages
(and, with --transport, the session layer's header, trailer and messages) are folded
into a single Transaction:

* Top-level Fields: every field that stands outside any repeating group in the header,
  the trailer, a message or a component (components are flattened, so a component's
  direct fields count as top-level wherever the component is used). Each tag once.
  R for the fields the header and trailer require, O otherwise.
* Groups: one member list per counter tag, merged from every place the group stands
  (groupmerge.py), written once (schemaxml.py). Top-level group counters are O.
* A tag that counts a group anywhere is written only as that Group.
* Fields both dictionaries define: the session layer's name, the values of both.
* Value: the enumerated values joined with "|", in dictionary order; left out when the
  field has none, or when a value is empty or holds "|" (the pattern could not express
  it; a warning goes to standard error). BeginString gets the version of the dictionary
  with the header, e.g. FIX.4.4 or FIXT.1.1.
* Each field's Name is written once (at the top level where it stands there), Format
  not at all and Requirement only when R: the validator reads neither Name nor Format,
  and O is its default.
* Heading elements are fixed texts, so the same dictionaries always give the same bytes.
"""

import argparse
import sys
import xml.etree.ElementTree as ET

from fixdictionary import Dictionary, DictionaryError, Fold
from groupmerge import merge
from schemaxml import CREATION_DATE, SchemaWriter

BEGIN_STRING = 8


def patterns(fields, begin_string):
    """tag -> Value text for the fields whose values a pattern can check."""
    found = {}
    for tag, field in sorted(fields.items()):
        values = list(dict.fromkeys(field.values))
        if tag == BEGIN_STRING:
            values = [begin_string]
        if any(v == "" or "|" in v for v in values):
            print(f"dict2schema: warning: {field.name} has a value that no pattern can express;"
                  " its values are not checked", file=sys.stderr)
        elif values:
            found[tag] = "|".join(values)
    return found


def heading(session, application):
    title = application.title()
    if session is not application:
        title += f" over {session.title()}"
    return [("Title", title), ("Subject", f"{title} messages, all in one transaction"),
            ("AuthorName", "dict2schema"), ("Version", "1"), ("CreationDate", CREATION_DATE),
            ("LastModified", CREATION_DATE), ("IndustryType", "Finance"),
            ("Standard", application.root.get("type", "FIX")),
            ("StdVersion", application.version())]


def parse(source):
    if isinstance(source, str) and source.lstrip().startswith("<"):
        return ET.fromstring(source)
    return ET.parse(source).getroot()


def convert(source, transport=None):
    """The schema text for a dictionary (and its session layer's), each given as a path,
    file object or XML text."""
    dictionaries = [Dictionary(parse(s)) for s in (transport, source) if s is not None]
    fold = Fold(dictionaries)
    if BEGIN_STRING not in fold.header_tags:
        raise DictionaryError("the header has no BeginString; an application-layer"
                              " dictionary needs its session layer's (--transport)")
    groups = merge(fold.occurrences)
    used = fold.top_fields | {tag for members in groups.values() for tag, _ in members}
    fields = {tag: fold.fields[tag] for tag in used | set(groups)}
    writer = SchemaWriter(fields, patterns(fields, dictionaries[0].begin_string()), groups,
                          fold.top_fields)
    return writer.text(fold.header_tags, fold.required, heading(dictionaries[0], dictionaries[-1]))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dictionary", help="data dictionary XML file")
    parser.add_argument("-t", "--transport",
                        help="the session layer's dictionary (FIXT), for an application"
                             " layer from FIX 5.0 on")
    parser.add_argument("-o", "--output", help="schema file to write (default: stdout)")
    args = parser.parse_args(argv)
    try:
        text = convert(args.dictionary, args.transport)
    except (OSError, ET.ParseError, DictionaryError) as e:
        print(f"dict2schema: {args.dictionary}: {e}", file=sys.stderr)
        return 1
    if args.output:
        with open(args.output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
