#!/usr/bin/env python3
"""Compares a window screenshot (XWD, as xwd writes it) with a palette PNG of
the same 640x480 picture (as terrix-data writes it), pixel for pixel.

usage: compare_screens.py SHOT.xwd PICTURE.png [--mask X0,Y0,X1,Y1 ...]
Pixels inside a mask (inclusive corners) are not compared: the blinking
cursor. Prints the number of differing pixels; exit 0 when there are none.
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel != 32:
        sys.exit("compare_screens: only 32-bit XWD images are read")
    offset = header_size + 12 * ncolors
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    order = "<" if byte_order == 0 else ">"
    pixels = []
    for y in range(height):
        row = data[offset + y * bytes_per_line: offset + y * bytes_per_line + 4 * width]
        for (v,) in struct.iter_unpack(order + "I", row):
            pixels.append(tuple((v & m) >> s for m, s in zip(masks, shifts)))
    return width, height, pixels


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def read_palette_png(path):
    data = open(path, "rb").read()
    pos, idat, palette = 8, b"", []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if colour != 3:
                sys.exit("compare_screens: not a palette PNG")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - 1] if i else 0
            b, c = prev[i], (prev[i - 1] if i else 0)
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(line)
        prev = line
    pixels, per_byte = [], 8 // depth
    for line in rows:
        for x in range(width):
            byte = line[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            pixels.append(palette[(byte >> shift) & ((1 << depth) - 1)])
    return width, height, pixels


def main():
    args = sys.argv[1:]
    masks = []
    while "--mask" in args:
        i = args.index("--mask")
        masks.append(tuple(int(v) for v in args[i + 1].split(",")))
        del args[i:i + 2]
    w1, h1, shot = read_xwd(args[0])
    w2, h2, picture = read_palette_png(args[1])
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
        return 1
    differ = 0
    for i, (p, q) in enumerate(zip(shot, picture)):
        x, y = i % w1, i // w1
        if any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in masks):
            continue
        differ += p != q
    print(differ)
    return 0 if differ == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
