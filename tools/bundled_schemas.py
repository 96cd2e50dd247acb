#!/usr/bin/env python3
"""The bundled schemas and the dictionaries each is converted from; run it to regenerate
them all after changing the converter:

    python3 tools/bundled_schemas.py
"""

import os
import sys

import dict2schema

TOOLS = os.path.dirname(os.path.abspath(__file__))
DICTIONARIES = os.path.join(TOOLS, "dictionaries")
SCHEMAS = os.path.join(os.path.dirname(TOOLS), "schemas")

# Schema name -> (dictionary, session-layer dictionary or None), in tools/dictionaries.
BUNDLED = {
    "FIX40": ("FIX40.xml", None),
    "FIX41": ("FIX41.xml", None),
    "FIX42": ("FIX42.xml", None),
    "FIX43": ("FIX43.xml", None),
    "FIX44": ("FIX44.xml", None),
    "FIX50": ("FIX50.xml", "FIXT11.xml"),
    "FIX50SP1": ("FIX50SP1.xml", "FIXT11.xml"),
    "FIX50SP2": ("FIX50SP2.xml", "FIXT11.xml"),
}


def dictionary_paths(name):
    """The paths of the schema's dictionary and of its session layer's (or None)."""
    return [None if f is None else os.path.join(DICTIONARIES, f) for f in BUNDLED[name]]


def schema_path(name):
    return os.path.join(SCHEMAS, name + ".xml")


def main():
    for name in BUNDLED:
        dictionary, transport = dictionary_paths(name)
        with open(schema_path(name), "w", encoding="utf-8", newline="\n") as f:
            f.write(dict2schema.convert(dictionary, transport))
    return 0


if __name__ == "__main__":
    sys.exit(main())
