#!/usr/bin/env python3
"""Builds the program's compiled-in fonts from two Debian font files.

Usage: embed_fonts.py UNIFONT_PSF_GZ HERSHEY_JHF CP437_CPP OUTPUT_CPP

- The 8x16 text-mode glyphs of all 256 code-page-437 bytes come from the
  unifont console font (package psf-unifont), looked up through its Unicode
  table; the few code-page-437 glyphs that font lacks are drawn here.
- The 8x8 bitmap font is the same glyphs with each pair of rows merged (OR).
- The small stroked font is the single-stroke Roman simplex font of the
  package hershey-fonts-data (printable ASCII), plus the degree sign, the
  accented letters of code page 437 (a base letter with accent strokes), ß,
  ¡ and ¿, composed here.
- Each font also has a table of capitals: the same glyphs, except that the
  small accented letters of code page 437 (à ... ÿ) hold their capitals
  (À ... Ÿ), most of which the code page lacks. A text drawn in capitals
  (names, stored upper-cased with their accented letters small) uses it.
- Bytes map to Unicode through the table in src/base/cp437.cpp, so the
  program and its fonts agree on every byte.

Standard library only; any missing or malformed input stops the build with
a message naming the file and the package it comes from.
"""

import gzip
import math
import re
import struct
import sys


def fail(message):
    sys.stderr.write("embed_fonts.py: " + message + "\n")
    sys.exit(1)


def read_bytes(path, package, opener=open):
    try:
        with opener(path, "rb") as f:
            return f.read()
    except OSError as e:
        fail("cannot read %s (%s); install the Debian package %s" % (path, e.strerror, package))


# --- code page 437 -------------------------------------------------------------

def read_cp437_table(path):
    """The 256 code points of the Cp437Glyphs table in cp437.cpp."""
    text = read_bytes(path, "terrix sources").decode("utf-8")
    start = text.find("Cp437Glyphs = {")
    end = text.find("};", start)
    if start < 0 or end < 0:
        fail("%s: Cp437Glyphs table not found" % path)
    values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", text[start:end])]
    if len(values) != 256:
        fail("%s: Cp437Glyphs has %d entries, expected 256" % (path, len(values)))
    return values


# --- the unifont console font (PSF1 or PSF2 with a Unicode table) ----------------

def read_psf(path):
    """Returns (height, {code point: glyph rows}) of an 8-pixel-wide PSF font."""
    data = read_bytes(path, "psf-unifont", gzip.open)
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x02:
            fail("%s: the font has no Unicode table" % path)
        offset, size = 4, height
        table = data[offset + count * size:]
        entries, glyph, pos, in_seq = {}, 0, 0, False
        while glyph < count and pos + 1 < len(table):
            value = struct.unpack_from("<H", table, pos)[0]
            pos += 2
            if value == 0xFFFF:
                glyph, in_seq = glyph + 1, False
            elif value == 0xFFFE:
                in_seq = True
            elif not in_seq:
                entries.setdefault(value, glyph)
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF2
        _, header, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        if width != 8 or not flags & 0x01:
            fail("%s: expected an 8-pixel-wide font with a Unicode table" % path)
        offset = header
        table = data[offset + count * size:]
        entries, glyph, pos = {}, 0, 0
        while glyph < count and pos < len(table):
            end = table.index(b"\xff", pos)
            chars = table[pos:end].split(b"\xfe")[0].decode("utf-8")
            for ch in chars:
                entries.setdefault(ord(ch), glyph)
            glyph, pos = glyph + 1, end + 1
    else:
        fail("%s: not a PSF font" % path)
    if height != 16:
        fail("%s: expected 16 rows a glyph, found %d" % (path, height))
    glyphs = {}
    for code, index in entries.items():
        start = offset + index * size
        glyphs[code] = list(data[start:start + 16])
    return glyphs


def art(*rows):
    """A glyph drawn as 16 rows of 8 characters, '#' for a pixel."""
    assert len(rows) == 16 and all(len(r) == 8 for r in rows)
    return [int(r.replace("#", "1").replace(".", "0"), 2) for r in rows]


def drawn(top, *rows):
    """Art rows starting at row top, blank elsewhere."""
    blank = "........"
    full = [blank] * top + list(rows)
    return art(*(full + [blank] * (16 - len(full))))


# Code-page-437 glyphs the unifont console font does not hold, drawn in its
# style (capitals on rows 4..13, small letters from row 6, baseline row 13).
HAND_DRAWN = {
    0x02: drawn(4, "..####..", ".######.", "########", "##.##.##", "########", "##.##.##",
                "###..###", ".######.", "..####.."),  # black smiling face
    0x03: drawn(5, "..##.##.", ".#######", ".#######", ".#######", "..#####.", "...###..",
                "....#..."),  # heart
    0x05: drawn(4, "...###..", "..#####.", "...###..", ".##.#.##", ".#######", ".##.#.##",
                "....#...", "...###.."),  # club
    0x06: drawn(4, "....#...", "...###..", "..#####.", ".#######", ".#######", "..#.#.#.",
                "....#...", "...###.."),  # spade
    0x0B: drawn(4, "....####", "......##", ".....#.#", "..###...", ".#...#..", ".#...#..",
                ".#...#..", "..###..."),  # male sign
    0x0C: drawn(4, "..###...", ".#...#..", ".#...#..", ".#...#..", "..###...", "...#....",
                ".#####..", "...#....", "...#...."),  # female sign
    0x0D: drawn(4, "....#...", "....##..", "....#.#.", "....#..#", "....#..#", "....#...",
                "..###...", ".####...", "..##...."),  # eighth note
    0x0E: drawn(4, "...#####", "...#####", "...#...#", "...#...#", "...#...#", "...#...#",
                ".###.###", ".##..##."),  # beamed notes
    0x0F: drawn(4, "....#...", ".#..#..#", "..#####.", "..#...#.", ".##...##", "..#...#.",
                "..#####.", ".#..#..#", "....#..."),  # sun
    0x16: drawn(9, "########", "########", "########", "########"),  # thick bar
    0x1C: drawn(7, ".#......", ".#......", ".#......", ".#......", ".######."),  # right angle
    0x7F: drawn(5, "....#...", "...#.#..", "..#...#.", ".#.....#", ".#.....#", ".#.....#",
                ".#######"),  # house
    0x9E: drawn(4, "###.....", "#..#.#..", "#..#.#..", "###.####", "#....#..", "#....#..",
                "#....#.#", "#.....#."),  # peseta
    0x9F: drawn(4, ".....##.", "....#..#", "....#...", "..#####.", "....#...", "....#...",
                "....#...", "....#...", "....#...", "#..#....", ".##....."),  # florin
    0xE2: drawn(4, ".######.", ".#......", ".#......", ".#......", ".#......", ".#......",
                ".#......", ".#......", ".#......", ".#......"),  # Gamma
    0xE4: drawn(4, ".######.", ".#......", "..#.....", "...#....", "....#...", "....#...",
                "...#....", "..#.....", ".#......", ".######."),  # Sigma
    0xE5: drawn(6, "..######", ".#...#..", ".#....#.", ".#....#.", ".#....#.", ".#....#.",
                ".#....#.", "..####.."),  # sigma
    0xE7: drawn(6, ".######.", "....#...", "....#...", "....#...", "....#...", "....#...",
                "....#..#", ".....##."),  # tau
    0xE8: drawn(4, "....#...", "..#####.", ".#..#..#", ".#..#..#", ".#..#..#", ".#..#..#",
                ".#..#..#", "..#####.", "....#...", "....#..."),  # Phi
    0xE9: drawn(4, "..####..", ".#....#.", ".#....#.", ".#....#.", ".######.", ".#....#.",
                ".#....#.", ".#....#.", ".#....#.", "..####.."),  # Theta
    0xEA: drawn(4, "..####..", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.",
                "..#..#..", "..#..#..", "..#..#..", "###..###"),  # Omega
    0xEB: drawn(4, "...####.", "..#.....", "...##...", "..#..#..", ".#....#.", ".#....#.",
                ".#....#.", ".#....#.", ".#....#.", "..####.."),  # delta
    0xED: drawn(6, "....#...", "..#####.", ".#..#..#", ".#..#..#", ".#..#..#", ".#..#..#",
                "..#####.", "....#...", "....#..."),  # phi
    0xEE: drawn(6, "..####..", ".#....#.", ".#......", "..###...", ".#......", ".#......",
                ".#....#.", "..####.."),  # epsilon
    0xF4: drawn(4, ".....##.", "....#..#", "....#...", "....#...", "....#...", "....#...",
                "....#...", "....#...", "....#...", "....#...", "....#...", "....#..."),
    0xF5: art("....#...", "....#...", "....#...", "....#...", "....#...", "....#...",
              "....#...", "....#...", "....#...", "....#...", "....#...", "#...#...",
              ".###....", "........", "........", "........"),  # integral halves
}


# Bytes whose code point the console font shows with another byte's glyph
# (full block as the black square, bullet operator as the bullet): drawn here.
OVERRIDES = {
    0xDB: art(*["########"] * 16),  # full block
    0xF9: drawn(7, "...##...", "..####..", "..####..", "...##..."),  # bullet operator
}


# Small accented letters of code page 437 -> the code point of their capital.
def capital_code(code):
    if code == 0xFF:
        return 0x178  # ÿ -> Ÿ
    if 0xE0 <= code <= 0xFE and code not in (0xF7, 0xDF):
        return code - 0x20
    return None


def reverse_bits(b):
    return int("{:08b}".format(b)[::-1], 2)


def text_mode_glyphs(font, cp437):
    """The 256 8x16 glyphs in byte order."""
    def of(code):
        return font.get(code)

    # Derived from glyphs the font does hold.
    derived = {
        0x08: lambda: [r ^ 0xFF for r in of(0x2022)],  # inverse bullet
        0x0A: lambda: [r ^ 0xFF for r in of(0x25CB)],  # inverse circle
        0x10: lambda: of(0x25B6),  # right-pointing triangle
        0x11: lambda: of(0x25C0),  # left-pointing triangle
        0x13: lambda: [((r << 2) | (r >> 1)) & 0xFF for r in of(ord("!"))],  # double !
        0x17: lambda: of(0x2195)[:15] + [0x3E],  # up-down arrow with base
        0xA9: lambda: [reverse_bits(r) for r in of(0xAC)],  # reversed not sign
    }
    glyphs = []
    for byte, code in enumerate(cp437):
        glyph = OVERRIDES.get(byte) or of(code)
        if glyph is None and byte in derived:
            glyph = derived[byte]()
        if glyph is None:
            glyph = HAND_DRAWN.get(byte)
        if glyph is None:
            fail("no glyph for byte 0x%02X (U+%04X) in the unifont console font" % (byte, code))
        glyphs.append(glyph)
    capitals = list(glyphs)
    for byte, code in enumerate(cp437):
        capital = capital_code(code)
        if capital is not None:
            glyph = of(capital)
            if glyph is None:
                fail("no glyph for U+%04X in the unifont console font" % capital)
            capitals[byte] = glyph
    return glyphs, capitals


# --- the Roman simplex stroked font ------------------------------------------------

def read_jhf(path):
    """The 96 glyphs (space .. 0x7F) as (left, right, [stroke, ...]) in unit coordinates.

    Each glyph is a number (5 columns), a vertex count (3 columns), then that
    many coordinate pairs, letters counted from 'R'; the first pair is the
    left and right bearing, " R" lifts the pen. Long glyphs may continue on
    the next line.
    """
    text = read_bytes(path, "hershey-fonts-data").decode("ascii")
    lines = text.split("\n")
    glyphs, i = [], 0
    while i < len(lines) and len(glyphs) < 96:
        line = lines[i].rstrip("\r")
        i += 1
        if not line.strip():
            continue
        try:
            count = int(line[5:8])
        except ValueError:
            fail("%s: malformed glyph line %r" % (path, line))
        body = line[8:]
        while len(body) < 2 * count and i < len(lines):
            body += lines[i].rstrip("\r")
            i += 1
        if len(body) < 2 * count:
            fail("%s: glyph cut short" % path)
        pairs = [(ord(body[2 * k]) - 82, ord(body[2 * k + 1]) - 82) for k in range(count)]
        left, right = pairs[0]
        strokes, current = [], []
        for k in range(1, count):
            if body[2 * k:2 * k + 2] == " R":
                if current:
                    strokes.append(current)
                current = []
            else:
                current.append(pairs[k])
        if current:
            strokes.append(current)
        glyphs.append((left, right, strokes))
    if len(glyphs) != 96:
        fail("%s: expected 96 glyphs, found %d" % (path, len(glyphs)))
    return glyphs


CAP_TOP, BASELINE = -12, 9  # unit rows of the simplex Roman font; small letters from -5

# Lowest unit row of an accent. At the normal size a pixel is 3.5 units: an
# accent on a small letter takes the cap line's row and the one above it,
# one row clear of the letter; on a capital it keeps two rows clear.
LOWER_ACCENT, UPPER_ACCENT = CAP_TOP, CAP_TOP - 7


def circle(cx, cy, r, steps=8, ry=None):
    """A closed ring of steps points (an ellipse when ry is given)."""
    ry = r if ry is None else ry
    return [[(round(cx + r * math.cos(2 * math.pi * k / steps)),
              round(cy + ry * math.sin(2 * math.pi * k / steps))) for k in range(steps + 1)]]


def accent(kind, cx, b):
    """Accent strokes centred on cx, their lowest unit row b (above the letter)."""
    shapes = {
        "grave": [[(cx - 2, b - 3), (cx + 1, b)]],
        "acute": [[(cx - 1, b), (cx + 2, b - 3)]],
        "circumflex": [[(cx - 3, b), (cx, b - 3), (cx + 3, b)]],
        "diaeresis": [[(cx - 4, b)], [(cx + 4, b)]],
        "ring": circle(cx, b - 2, 2),
        "tilde": [[(cx - 4, b), (cx - 2, b - 2), (cx + 2, b), (cx + 4, b - 2)]],
    }
    return shapes[kind]


def cedilla(cx):
    return [[(cx, BASELINE), (cx, BASELINE + 3), (cx + 2, BASELINE + 4), (cx + 1, BASELINE + 6),
             (cx - 2, BASELINE + 6)]]


# Accented letters of code page 437: byte -> (base letter, accent).
ACCENTED = {
    0x80: ("C", "cedilla"), 0x81: ("u", "diaeresis"), 0x82: ("e", "acute"),
    0x83: ("a", "circumflex"), 0x84: ("a", "diaeresis"), 0x85: ("a", "grave"),
    0x86: ("a", "ring"), 0x87: ("c", "cedilla"), 0x88: ("e", "circumflex"),
    0x89: ("e", "diaeresis"), 0x8A: ("e", "grave"), 0x8B: ("i", "diaeresis"),
    0x8C: ("i", "circumflex"), 0x8D: ("i", "grave"), 0x8E: ("A", "diaeresis"),
    0x8F: ("A", "ring"), 0x90: ("E", "acute"), 0x93: ("o", "circumflex"),
    0x94: ("o", "diaeresis"), 0x95: ("o", "grave"), 0x96: ("u", "circumflex"),
    0x97: ("u", "grave"), 0x98: ("y", "diaeresis"), 0x99: ("O", "diaeresis"),
    0x9A: ("U", "diaeresis"), 0xA0: ("a", "acute"), 0xA1: ("i", "acute"),
    0xA2: ("o", "acute"), 0xA3: ("u", "acute"), 0xA4: ("n", "tilde"), 0xA5: ("N", "tilde"),
}

# ß: a tall stem with two bowls, in the proportions of the font's b and B.
SHARP_S = (-9, 10, [[(-5, 9), (-5, -5), (-4, -9), (-2, -11), (0, -12), (2, -12), (4, -11),
                     (5, -9), (5, -7), (4, -5), (1, -4), (-1, -4)],
                    [(1, -4), (4, -3), (6, -1), (7, 1), (7, 4), (6, 6), (4, 8), (2, 9),
                     (0, 9), (-2, 8)]])
# °: a ring on the cap line, wide enough to stay hollow at 2/3 width, with a
# blank column before it.
DEGREE = (-10, 10, circle(0, CAP_TOP + 4, 5, ry=4))


def stroked_glyphs(hershey):
    """byte -> (left, right, strokes) for every byte the stroked font covers."""
    glyphs = {}
    for byte in range(0x20, 0x7F):
        glyphs[byte] = hershey[byte - 0x20]
    dotless_i = (glyphs[ord("i")][0], glyphs[ord("i")][1], glyphs[ord("i")][2][1:])
    for byte, (letter, kind) in ACCENTED.items():
        left, right, strokes = dotless_i if letter == "i" else glyphs[ord(letter)]
        xs = [x for stroke in strokes for x, _ in stroke]
        cx = (min(xs) + max(xs)) // 2
        if kind == "cedilla":
            marks = cedilla(cx)
        elif letter.isupper():
            marks = accent(kind, cx, UPPER_ACCENT)
        else:
            marks = accent(kind, cx, LOWER_ACCENT)
        glyphs[byte] = (left, right, strokes + marks)
    left, right, _ = glyphs[ord("^")]  # the font's ^ is an arrow: use a caret
    glyphs[ord("^")] = (left, right, [[(-4, -6), (0, -12), (4, -6)]])
    glyphs[0xE1] = SHARP_S
    glyphs[0xF8] = DEGREE
    # Inverted ! and ?: the upright glyph turned half a turn.
    for byte, source in ((0xAD, "!"), (0xA8, "?")):
        left, right, strokes = glyphs[ord(source)]
        turned = [[(-x, CAP_TOP + BASELINE - y + 7) for x, y in s] for s in strokes]
        glyphs[byte] = (-right, -left, turned)
    return glyphs


def stroked_capitals(glyphs):
    """The stroked glyphs with each small accented letter as its capital."""
    capitals = dict(glyphs)
    for byte, (letter, kind) in ACCENTED.items():
        if letter.isupper():
            continue
        left, right, strokes = glyphs[ord(letter.upper())]
        xs = [x for stroke in strokes for x, _ in stroke]
        cx = (min(xs) + max(xs)) // 2
        marks = cedilla(cx) if kind == "cedilla" else accent(kind, cx, UPPER_ACCENT)
        capitals[byte] = (left, right, strokes + marks)
    return capitals


# --- output -------------------------------------------------------------------------

def hex_row(values):
    return ", ".join("0x%02X" % v for v in values)


def write_output(path, text16, capitals16, stroked, stroked_caps):
    out = []
    out.append("// Generated by tools/embed_fonts.py from the unifont console font (psf-unifont)")
    out.append("// and the Roman simplex stroked font (hershey-fonts-data). Do not edit.")
    out.append('#include "raster/font_data.h"')
    out.append("")
    out.append("const uint8_t TextModeGlyphs[256][16] = {")
    for byte, glyph in enumerate(text16):
        out.append("    {%s},  // 0x%02X" % (hex_row(glyph), byte))
    out.append("};")
    out.append("")
    out.append("const uint8_t TextModeCapitals[256][16] = {")
    for byte, glyph in enumerate(capitals16):
        out.append("    {%s},  // 0x%02X" % (hex_row(glyph), byte))
    out.append("};")
    out.append("")
    for name, glyphs in (("BitmapGlyphs", text16), ("BitmapCapitals", capitals16)):
        out.append("const uint8_t %s[256][8] = {" % name)
        for byte, glyph in enumerate(glyphs):
            merged = [glyph[2 * r] | glyph[2 * r + 1] for r in range(8)]
            out.append("    {%s},  // 0x%02X" % (hex_row(merged), byte))
        out.append("};")
        out.append("")
    points, tables, placed = [], {}, {}
    for name, glyphs in (("StrokedGlyphs", stroked), ("StrokedCapitals", stroked_caps)):
        table = tables[name] = []
        for byte in range(256):
            if byte not in glyphs:
                table.append("    {0, 0, 0, 0, false},  // 0x%02X" % byte)
                continue
            left, right, strokes = glyphs[byte]
            key = repr(glyphs[byte])
            if key not in placed:  # a glyph both tables hold is stored once
                first = len(points)
                for k, stroke in enumerate(strokes):
                    if k:
                        points.append("{StrokePenUp, 0}")
                    for x, y in stroke:
                        assert -100 < x < 100 and -100 < y < 100
                        points.append("{%d, %d}" % (x, y))
                placed[key] = (first, len(points) - first)
            first, count = placed[key]
            table.append("    {%d, %d, %d, %d, true},  // 0x%02X" % (left, right, first, count, byte))
    out.append("const StrokePoint StrokePoints[%d] = {" % len(points))
    for k in range(0, len(points), 8):
        out.append("    " + ", ".join(points[k:k + 8]) + ",")
    out.append("};")
    for name, table in tables.items():
        out.append("")
        out.append("const StrokedGlyph %s[256] = {" % name)
        out.extend(table)
        out.append("};")
    try:
        with open(path, "w") as f:
            f.write("\n".join(out) + "\n")
    except OSError as e:
        fail("cannot write %s (%s)" % (path, e.strerror))


def main():
    if len(sys.argv) != 5:
        fail("usage: embed_fonts.py UNIFONT_PSF_GZ HERSHEY_JHF CP437_CPP OUTPUT_CPP")
    psf, jhf, cp437_cpp, output = sys.argv[1:]
    cp437 = read_cp437_table(cp437_cpp)
    text16, capitals16 = text_mode_glyphs(read_psf(psf), cp437)
    stroked = stroked_glyphs(read_jhf(jhf))
    write_output(output, text16, capitals16, stroked, stroked_capitals(stroked))


if __name__ == "__main__":
    main()
