#!/usr/bin/env python3
"""The shapes of work the benchmark times, cut from one corpus of messages.

    python3 bench/shapes.py CORPUS WORKDIR

writes into WORKDIR: messages (the corpus's message count); small/ (2,000 files of 20
messages, and small/messages); lines.fix (every message on a line of its own);
half-a.fix and half-b.fix (the corpus's two halves, cut between messages); utf16.fix (the
first quarter in UTF-16, least significant byte first) and utf16-source.fix (that quarter
in 8 bits); last-fault.fix (the corpus with a wrong CheckSum in its last message). Files
already there are kept.
"""

import os
import sys

END = b"\x0110="


def messages(data):
    """The corpus cut after each CheckSum field."""
    start = 0
    while True:
        at = data.find(END, start)
        if at < 0:
            return
        end = data.index(b"\x01", at + 4) + 1
        yield data[start:end]
        start = end


def write(path, data):
    if not os.path.exists(path):
        with open(path, "wb") as out:
            out.write(data)


def main():
    corpus, work = sys.argv[1], sys.argv[2]
    with open(corpus, "rb") as f:
        data = f.read()
    all_messages = list(messages(data))
    write(os.path.join(work, "messages"), str(len(all_messages)).encode())
    small = os.path.join(work, "small")
    os.makedirs(small, exist_ok=True)
    for i in range(2000):
        write(os.path.join(small, f"{i:04d}.fix"), b"".join(all_messages[20 * i:20 * i + 20]))
    write(os.path.join(small, "messages"), str(min(40000, len(all_messages))).encode())
    write(os.path.join(work, "lines.fix"), b"\n".join(all_messages) + b"\n")
    half = len(all_messages) // 2
    write(os.path.join(work, "half-a.fix"), b"".join(all_messages[:half]))
    write(os.path.join(work, "half-b.fix"), b"".join(all_messages[half:]))
    # One finding at the end: the last message's CheckSum off by one.
    at = data.rindex(END) + len(END)
    wrong = b"%03d" % ((int(data[at:at + 3]) + 1) % 256)
    write(os.path.join(work, "last-fault.fix"), data[:at] + wrong + data[at + 3:])
    quarter = b"".join(all_messages[:len(all_messages) // 4])
    write(os.path.join(work, "utf16-source.fix"), quarter)
    write(os.path.join(work, "utf16.fix"), quarter.decode("latin-1").encode("utf-16-le"))


if __name__ == "__main__":
    main()
