"""The bundled schemas and the dictionaries each is converted from."""

import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DICTIONARIES = os.path.join(ROOT, "dictionaries")
SCHEMAS = os.path.join(ROOT, "schemas")

# Schema name -> (dictionary, session-layer dictionary or None), in dictionaries/.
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
