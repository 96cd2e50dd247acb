#!/usr/bin/python3
"""Validates the bundled examples on two threads and counts their findings by code:

    PYTHONPATH=build/python /usr/bin/python3 examples/python/findings_by_code.py

(with the python3-kxvfix package installed, no PYTHONPATH is needed). Its output is
findings_by_code.out beside it.
"""

import os

import kxvfix

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
paths = [os.path.join(EXAMPLES, name) for name in ("orders.fix", "executions.fix", "faults.fix")]

results = kxvfix.validate_many(paths, jobs=2)
for result in results:
    s = result.summary
    print("%s: %d messages, %d with findings" % (os.path.basename(s["source"]), s["messages"],
                                                 s["messages_with_findings"]))

findings = kxvfix.findings_frame(results)
findings["file"] = findings["file"].map(os.path.basename)
print(findings.groupby(["file", "code"]).size().to_string())
print(findings[["message_number", "code", "message"]].to_string(index=False))
