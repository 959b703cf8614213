#!/usr/bin/env python3
"""Writes the seed files of the image fuzz targets: a few tiny valid PNG,
XYZ and BMP files (each kind and variant the decoders take) and some drawing
scripts. Run it from anywhere; it rewrites fuzz/images/corpus/."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(kind, name, data):
    folder = os.path.join(CORPUS, kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, colour_type, rows, palette=None, filters=(0,), piece=None):
    bpp = 3 if colour_type == 2 else 1
    plain = b""
    above = bytes(width * bpp)
    for r, row in enumerate(rows):
        f = filters[r % len(filters)]
        out = bytearray([f])
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = above[i]
            c = above[i - bpp] if i >= bpp else 0
            if f == 1:
                x -= a
            elif f == 2:
                x -= b
            elif f == 3:
                x -= (a + b) // 2
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                x -= a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            out.append(x & 255)
        plain += bytes(out)
        above = bytes(row)
    stream = zlib.compress(plain)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette:
        data += chunk(b"PLTE", palette)
        data += chunk(b"tRNS", b"\x00")
    piece = piece or len(stream)
    for at in range(0, len(stream), piece):
        data += chunk(b"IDAT", stream[at:at + piece])
    return data + chunk(b"IEND", b"")


def bmp(width, height, compression, palette_rgb, pixels):
    entries = len(palette_rgb) // 3
    offset = 14 + 40 + entries * 4
    data = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    data += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, compression, len(pixels), 2835, 2835, entries, 0)
    for i in range(entries):
        r, g, b = palette_rgb[3 * i:3 * i + 3]
        data += bytes([b, g, r, 0])
    return data + pixels


def main():
    rows = [[(x * 37 + y * 11) & 255 for x in range(6)] for y in range(4)]
    palette = bytes((i * 5) & 255 for i in range(16 * 3))
    write("png", "palette-filters.png", png(6, 4, 3, rows, palette, filters=(0, 1, 2, 3, 4)))
    write("png", "palette-split.png", png(6, 4, 3, rows, palette, filters=(4,), piece=3))
    rgb_rows = [[(x * 53 + y * 29) & 255 for x in range(9)] for y in range(3)]
    write("png", "truecolour.png", png(3, 3, 2, rgb_rows, filters=(1, 3, 4)))

    plain = bytes((i * 7) & 255 for i in range(768)) + bytes(range(20))
    for name, (w, h) in {"5x4.xyz": (5, 4), "20x1.xyz": (20, 1)}.items():
        write("xyz", name, b"XYZ1" + struct.pack("<HH", w, h) + zlib.compress(plain))

    bmp_palette = bytes((i * 40) & 255 for i in range(4 * 3))
    rows_bmp = b"".join(bytes([y, 1, 2, 3, y]) + b"\0\0\0" for y in range(3))
    write("bmp", "uncompressed.bmp", bmp(5, 3, 0, bmp_palette, rows_bmp))
    write("bmp", "top-down.bmp", bmp(5, -3, 0, bmp_palette, rows_bmp))
    rle = bytes([3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 2, 2, 0, 2, 1, 1, 4, 3, 0, 1])
    write("bmp", "rle8.bmp", bmp(6, 4, 1, bmp_palette, rle))

    # Drawing scripts: sheet size, flags and a few operations, as FuzzDraw reads them.
    def num(value, kind=0):
        return struct.pack(">i", value) + bytes([kind])
    head = bytes([16, 12, 1]) + num(200) + b"".join(num(v) for v in (100, 100, 100, 100, 0, 0, 0, 0)) + num(30)
    head += num(100) + bytes([20, 20])
    ops = bytes([0, 0]) + num(-5) + num(3) + num(0) + num(0) + num(16) + num(12)
    ops += bytes([0, 3]) + num(20) + num(20) + num(0) + num(0) + num(16) + num(12) + num(8) + num(6) + num(64)
    ops += num(32, 0) + bytes([200])
    write("draw", "ops.bin", head + ops + bytes([0xFF]))

    # Zooms far beyond any board, as a picture saved with a magnification of
    # 1e20 percent gives: a million (a whole 32-bit number) times 1e12.
    opaque = bytes([16, 12, 0]) + num(255, 200) + b"".join(num(v) for v in (100, 100, 100, 100, 0, 0, 0, 0))
    opaque += num(0) + num(100) + bytes([20, 20])
    huge_zoom = num(1000000, 250) + bytes([240])
    centre_and_source = num(24) + num(20) + num(0) + num(0) + num(16) + num(12) + num(8) + num(6)
    write("draw", "rotate-huge-zoom.bin",
          opaque + bytes([0, 3]) + centre_and_source + num(10) + huge_zoom + bytes([0xFF]))
    write("draw", "wave-huge-zoom.bin",
          opaque + bytes([0, 4]) + centre_and_source + num(3) + num(32) + num(0) + huge_zoom + bytes([0xFF]))


if __name__ == "__main__":
    main()
