"""End-to-end tests of the names in findings: the MsgType's and the field's from the
dictionary of the message's version, and in JSON the field split, the value's meaning and
the message's ids."""

import json
import re
import unittest

from test_kxvalidate import ProgramTest, lines, message


def order(seq, side, begin="FIX.4.4", extra=()):
    return message(("35", "D"), ("49", "CLIENT"), ("56", "BROKER"), ("34", str(seq)),
                   ("52", "20261207-10:00:00"), ("11", f"ORD{seq}"), ("54", side), *extra,
                   begin=begin)


class NamesTest(ProgramTest):
    def findings(self, *args):
        done = self.run_cli("--format", "json", *args, schema=False)
        return [o for o in map(json.loads, done.stdout.splitlines()) if "kind" in o]

    def test_messages_framing_names_and_ids(self):
        source = self.write("orders.fix", lines(order(1, "1"), order(2, "Z"),
                                                order(3, "1", extra=[("9999", "x")])))
        done = self.run_cli("--framing", "messages", source, schema=False)
        found = [re.sub(r"^.*?: (field )?error: ", "", line)
                 for line in done.stdout.splitlines() if "error:" in line]
        self.assertEqual(found, [
            "Field 54 failed to match specified value "
            "(message 2, MsgType D NewOrderSingle, field 54 Side=Z)",
            "Failed to match tag=9999 in schema file "
            "(message 3, MsgType D NewOrderSingle, field 9999=x)"])
        side, unknown = self.findings("--framing", "messages", source)
        ids = {"msg_seq_num": "2", "sending_time": "20261207-10:00:00", "cl_ord_id": "ORD2",
               "sender_comp_id": "CLIENT", "target_comp_id": "BROKER"}
        self.assertEqual({k: side.get(k) for k in ["field", "tag", "value", "field_name",
                                                   "value_meaning", "msg_type_name", *ids]},
                         {"field": "54=Z", "tag": 54, "value": "Z", "field_name": "Side",
                          "value_meaning": None, "msg_type_name": "NewOrderSingle", **ids})
        self.assertEqual((unknown["tag"], unknown["msg_seq_num"], "field_name" in unknown),
                         (9999, "3", False))

    def test_value_meaning_of_an_enumerated_value(self):
        # A Side in a Heartbeat: the dictionary checks find it where it stands.
        heartbeat = message(("35", "0"), ("49", "A"), ("56", "B"), ("34", "1"),
                            ("52", "20261207-10:00:00"), ("54", "2"))
        source = self.write("heartbeat.fix", lines(heartbeat))
        side = [f for f in self.findings("--strict", source) if f.get("tag") == 54]
        self.assertEqual([(f["field_name"], f["value_meaning"], f["msg_type_name"])
                          for f in side[:1]], [("Side", "SELL", "Heartbeat")])

    def test_the_same_with_workers(self):
        files = [self.write(f"{n}.fix", lines(order(1, "Z"), order(2, "Y")))
                 for n in range(3)]
        self.assertEqual(self.findings("-j", "2", "--strict", *files),
                         self.findings("-j", "1", "--strict", *files))


if __name__ == "__main__":
    unittest.main()
