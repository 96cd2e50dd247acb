"""Writes the schema text: one Transaction, each group's member list written once.

The validator keys every group, nested or not, by its counter tag, so a group nested
somewhere is written only inside its parent (and serves at the top level through that
key); a group nested nowhere is written at the top level. A member list needed in more
than one place (a group in several parents, or twice in one merged list) is declared
once as the internal entity G.<counter> and referenced at each place; the validator
builds the same model as from the list written out everywhere.
"""

from collections import Counter
from xml.sax.saxutils import escape

from fixdictionary import DictionaryError

CREATION_DATE = "2026-12-06"


class SchemaWriter:
    def __init__(self, fields, patterns, groups, top_fields):
        self.fields = fields  # tag -> Field
        self.patterns = patterns  # tag -> Value text, for the tags that have one
        self.groups = groups  # counter tag -> [(tag, required)]
        self.top_fields = top_fields
        self.unnamed = set(fields) - set(top_fields)  # tags to name at their first place
        self.check_acyclic()
        places = Counter(tag for members in groups.values() for tag, _ in members)
        self.roots = sorted(c for c in groups if places[c] == 0)
        self.shared = sorted(c for c in groups if places[c] > 1)

    def check_acyclic(self):
        done = set()

        def visit(counter, path):
            if counter in path:
                raise DictionaryError(f"group {self.fields[counter].name!r} contains itself")
            if counter in done:
                return
            for tag, _ in self.groups[counter]:
                if tag in self.groups:
                    visit(tag, path + (counter,))
            done.add(counter)

        for counter in sorted(self.groups):
            visit(counter, ())

    def field_xml(self, tag, required, named=False):
        """The Field; its Name where asked or where the tag is first written in a group.
        Optional is the reader's default, and the validator reads neither Name nor
        Format, so a field is named once and its Requirement given only when R."""
        parts = [f"<Tag>{tag}</Tag>"]
        if named or tag in self.unnamed:
            self.unnamed.discard(tag)
            parts.append(f"<Name>{escape(self.fields[tag].name)}</Name>")
        if required:
            parts.append("<Requirement>R</Requirement>")
        if tag in self.patterns:
            parts.append(f"<Value>{escape(self.patterns[tag])}</Value>")
        return "<Field>" + "".join(parts) + "</Field>"

    def group_lines(self, counter, required, indent):
        pad = "  " * indent
        lines = [f"{pad}<Group>", f"{pad}  {self.field_xml(counter, required)}"]
        if counter in self.shared:
            lines.append(f"{pad}  &G.{counter};")
        else:
            lines += self.sequence_lines(counter, indent + 1)
        return lines + [f"{pad}</Group>"]

    def sequence_lines(self, counter, indent):
        pad = "  " * indent
        lines = [f"{pad}<Sequence>"]
        for tag, required in self.groups[counter]:
            if tag in self.groups:
                lines += self.group_lines(tag, required, indent + 1)
            else:
                lines.append(f"{pad}  {self.field_xml(tag, required)}")
        return lines + [f"{pad}</Sequence>"]

    def doctype(self):
        if not self.shared:
            return []
        lines = ["<!DOCTYPE Specification ["]
        for counter in self.shared:
            # An entity literal takes "%" and its quote only as character references.
            text = "\n".join(self.sequence_lines(counter, 0))
            text = text.replace("%", "&#37;").replace('"', "&#34;")
            lines.append(f'<!ENTITY G.{counter} "{text}">')
        return lines + ["]>"]

    def text(self, header_tags, required, heading):
        """The schema: heading elements, then the header fields in dictionary order, the
        other top-level fields by tag and the top-level groups by counter tag."""
        out = ['<?xml version="1.0" encoding="UTF-8"?>'] + self.doctype() + ["<Specification>"]
        for element, text in heading:
            out.append(f"  <{element}>{escape(text)}</{element}>")
        out.append("  <Transaction>")
        for tag in header_tags + sorted(set(self.top_fields) - set(header_tags)):
            out.append("    " + self.field_xml(tag, tag in required, named=True))
        for counter in self.roots:
            # Optional: a required top-level group is reported missing from every file
            # that lacks it, whatever its messages.
            out += self.group_lines(counter, False, 2)
        out.append("  </Transaction>")
        out.append("</Specification>")
        return "\n".join(out) + "\n"
