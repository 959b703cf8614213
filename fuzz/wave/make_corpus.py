#!/usr/bin/env python3
"""Writes the seed files of the wave fuzz target: tiny PCM waves (8 and
16 bits, mono and stereo, with extra and odd-sized chunks), a Microsoft
ADPCM wave and a damaged one. Run it from anywhere; it rewrites
fuzz/wave/corpus/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def chunk(kind, body):
    return kind + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(tag, channels, rate, bits, extra=b""):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if extra:
        body += struct.pack("<H", len(extra)) + extra
    return chunk(b"fmt ", body)


def adpcm():
    block_align = 64
    samples_per_block = (block_align - 7) * 2 + 2
    coefficients = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    extra = struct.pack("<HH", samples_per_block, len(coefficients))
    extra += b"".join(struct.pack("<hh", a, b) for a, b in coefficients)
    body = struct.pack("<HHIIHH", 2, 1, 11025, 11025 * block_align // samples_per_block, block_align, 4)
    body += struct.pack("<H", len(extra)) + extra
    block = struct.pack("<Bhhh", 1, 20, 300, -300) + bytes(range(block_align - 7))
    return riff(chunk(b"fmt ", body), chunk(b"fact", struct.pack("<I", samples_per_block * 2 - 9)),
                chunk(b"data", block * 2))


def main():
    os.makedirs(CORPUS, exist_ok=True)
    tone = b"".join(struct.pack("<h", (i * 997) % 20000 - 10000) for i in range(64))
    files = {
        "mono16.wav": riff(fmt(1, 1, 22050, 16), chunk(b"data", tone)),
        "stereo8-list.wav": riff(chunk(b"LIST", b"INFOISFT\x03\0\0x\0"), fmt(1, 2, 11025, 8),
                                 chunk(b"data", bytes(range(0, 256, 3)))),
        "odd-chunk.wav": riff(chunk(b"junk", b"abc"), fmt(1, 1, 8000, 16), chunk(b"fact", b"\x20\0\0\0"),
                              chunk(b"data", tone[:63])),
        "adpcm.wav": adpcm(),
        "truncated.wav": riff(fmt(1, 1, 44100, 16), chunk(b"data", tone))[:-40],
        "float.wav": riff(fmt(3, 1, 44100, 32), chunk(b"data", bytes(16))),
    }
    for name, data in files.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
