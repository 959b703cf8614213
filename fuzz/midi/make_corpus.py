#!/usr/bin/env python3
"""Writes the seed files of the MIDI fuzz target: a few tiny Standard MIDI
Files with the features the sequencer handles (tempo, running status, loop
point, SysEx, several tracks) and a damaged one. Run it from anywhere; it
rewrites fuzz/midi/corpus/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(*events):
    body = b"".join(varlen(delta) + bytes(data) for delta, data in events)
    return b"MTrk" + struct.pack(">I", len(body)) + body


def song(division, *tracks, fmt=1):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


END = [0xFF, 0x2F, 0x00]
TEMPO = [0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20]


def main():
    os.makedirs(CORPUS, exist_ok=True)
    files = {
        "one-note.mid": song(480, track((0, TEMPO), (0, [0xC0, 5]), (0, [0x90, 60, 100]),
                                        (480, [0x80, 60, 0]), (0, END)), fmt=0),
        "running-status.mid": song(96, track((0, [0x90, 60, 100]), (24, [62, 100]), (24, [60, 0]),
                                             (24, [62, 0]), (0, END))),
        "loop-and-volume.mid": song(
            480,
            track((0, [0xB0, 7, 90]), (0, [0xB0, 10, 30]), (1920, [0x90, 64, 100]), (480, [0x80, 64, 0]),
                  (960, END)),
            track((2400, [0xB1, 111, 0]), (0, [0xE1, 0, 0x50]), (0, END))),
        "sysex-and-meta.mid": song(
            120,
            track((0, [0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7]), (0, [0xFF, 0x03, 0x04, ord("S"), ord("o"), ord("n"), ord("g")]),
                  (0, [0xFF, 0x01, 0x02, ord("h"), ord("i")]), (10, [0xF7, 0x01, 0x42]),
                  (0, [0xFF, 0x51, 0x03, 0x00, 0x00, 0x01]), (30, [0x91, 70, 80]), (60, [0xA1, 70, 20]),
                  (0, [0xD1, 10]), (60, END))),
        "tempo-changes.mid": song(
            96,
            track((0, TEMPO), (48, [0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90]), (48, [0xFF, 0x51, 0x03, 0, 0, 0]), (0, END)),
            track((0, [0x99, 36, 127]), (96, [0x89, 36, 0]), (0, END))),
        "damaged-track.mid": song(480, track((0, [0x90, 60, 100]), (0, [0xFF, 0x51, 0x05, 1, 2, 3]))),
    }
    for name, data in files.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
