"""Reads FIX data dictionaries into one folded model: every field by tag, the top level,
and each occurrence of every repeating group with its own member list."""

from collections import namedtuple

Field = namedtuple("Field", "name values")


class DictionaryError(Exception):
    pass


class Dictionary:
    """One data dictionary: its fields by name and its components."""

    def __init__(self, root):
        if root.tag != "fix":
            raise DictionaryError(f"root element is <{root.tag}>, not <fix>")
        self.root = root
        self.tags = {}
        self.fields = {}
        for f in root.iterfind("fields/field"):
            try:
                tag = int(f.get("number", ""))
            except ValueError:
                raise DictionaryError(f"field {f.get('name')!r} has no numeric number")
            self.tags[f.get("name")] = tag
            values = [v.get("enum", "") for v in f.iterfind("value")]
            self.fields[tag] = Field(f.get("name"), values)
        self.components = {c.get("name"): c for c in root.iterfind("components/component")}

    def version(self):
        return f"{self.root.get('major', '')}.{self.root.get('minor', '')}"

    def begin_string(self):
        return f"{self.root.get('type', 'FIX')}.{self.version()}"

    def title(self):
        title = f"{self.root.get('type', 'FIX')} {self.version()}"
        if self.root.get("servicepack", "0") not in ("", "0"):
            title += f" SP{self.root.get('servicepack')}"
        return title

    def tag_of(self, name):
        if name not in self.tags:
            raise DictionaryError(f"unknown field {name!r}")
        return self.tags[name]

    def flatten(self, element, required=True, components=()):
        """(field or group element, required) for element's children, components expanded
        in place; a member is required only when it and every component around it is."""
        for child in element:
            needed = required and child.get("required") == "Y"
            if child.tag in ("field", "group"):
                yield child, needed
            elif child.tag == "component":
                name = child.get("name")
                if name in components:
                    raise DictionaryError(f"component {name!r} contains itself")
                if name not in self.components:
                    raise DictionaryError(f"unknown component {name!r}")
                yield from self.flatten(self.components[name], needed, components + (name,))


class Fold:
    """The messages of the dictionaries (session layer first) folded together.

    fields: tag -> Field, the first dictionary's name, the enumerations of all (one that
    enumerates nothing adds nothing).
    occurrences: counter tag -> member lists, one per place the group stands, each a list
    of (tag, required); a tag stands once per list (its first place), and the first
    member, which starts every repetition, counts as required.
    """

    def __init__(self, dictionaries):
        self.fields = {}
        self.header_tags = []  # direct header fields, dictionary order
        self.required = set()  # top-level tags the header and trailer require
        self.top_fields = set()
        self.occurrences = {}
        for d in dictionaries:
            self.add_fields(d)
        for section in ("header", "trailer", "messages/message", "components/component"):
            for d in dictionaries:
                for element in d.root.iterfind(section):
                    self.add_top(d, element, section in ("header", "trailer"), section == "header")
        # A tag that counts a group is read as that group; a plain Field would be dead.
        self.top_fields -= set(self.occurrences)
        self.header_tags = [t for t in self.header_tags if t in self.top_fields]

    def add_fields(self, dictionary):
        for tag, field in dictionary.fields.items():
            known = self.fields.get(tag)
            if known is None:
                self.fields[tag] = Field(field.name, list(field.values))
            else:
                known.values.extend(v for v in field.values if v not in known.values)

    def add_top(self, dictionary, element, framing, header):
        for child, required in dictionary.flatten(element):
            if child.tag == "group":
                self.add_group(dictionary, child, ())
                continue
            tag = dictionary.tag_of(child.get("name"))
            self.top_fields.add(tag)
            if header and tag not in self.header_tags:
                self.header_tags.append(tag)
            if framing and required:
                self.required.add(tag)

    def add_group(self, dictionary, element, open_groups):
        counter = dictionary.tag_of(element.get("name"))
        if counter in open_groups:
            raise DictionaryError(f"group {element.get('name')!r} contains itself")
        members, seen = [], set()
        for child, required in dictionary.flatten(element):
            if child.tag == "group":
                tag = self.add_group(dictionary, child, open_groups + (counter,))
            else:
                tag = dictionary.tag_of(child.get("name"))
            if tag not in seen:
                seen.add(tag)
                members.append((tag, required or not members))
        self.occurrences.setdefault(counter, []).append(members)
        return counter
