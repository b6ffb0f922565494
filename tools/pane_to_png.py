#!/usr/bin/env python3
"""Draws a terminal screen, as tmux captures it with its colours, as a PNG.

Usage: pane_to_png.py CAPTURE.txt OUTPUT.png

CAPTURE.txt is the output of `tmux capture-pane -e -p` (text with SGR colour
sequences). Each cell is drawn 10 x 20 pixels, its background filled and its
character drawn in DejaVu Sans Mono (package fonts-dejavu-core) by
ImageMagick's convert (package imagemagick), so that a picture of the map in
symbols mode shows what a terminal shows. Colours are the 16 of the VGA
palette the program uses; 256-colour and direct-colour codes are taken as
given. Standard library only besides convert.
"""

import os
import re
import subprocess
import sys
import tempfile

CELL_W, CELL_H, POINTS = 10, 20, 16
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

# ANSI colour n (0-15) -> RGB: the VGA palette in ANSI order.
ANSI = ["#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
        "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF"]
DEFAULT_FG, DEFAULT_BG = ANSI[7], ANSI[0]

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def colour256(n):
    if n < 16:
        return ANSI[n]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return "#%02X%02X%02X" % (levels[n // 36], levels[n // 6 % 6], levels[n % 6])
    grey = 8 + 10 * (n - 232)
    return "#%02X%02X%02X" % (grey, grey, grey)


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.fg_index, self.bold, self.reverse = DEFAULT_FG, DEFAULT_BG, None, False, False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg, self.fg_index = ANSI[c - 30], c - 30
            elif 90 <= c <= 97:
                self.fg, self.fg_index = ANSI[c - 90 + 8], None
            elif 40 <= c <= 47:
                self.bg = ANSI[c - 40]
            elif 100 <= c <= 107:
                self.bg = ANSI[c - 100 + 8]
            elif c == 39:
                self.fg, self.fg_index = DEFAULT_FG, None
            elif c == 49:
                self.bg = DEFAULT_BG
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value = colour256(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value = "#%02X%02X%02X" % tuple(codes[i + 2:i + 5])
                    i += 4
                else:
                    value = None
                if value and c == 38:
                    self.fg, self.fg_index = value, None
                elif value:
                    self.bg = value
            i += 1

    def colours(self):
        fg = self.fg
        if self.bold and self.fg_index is not None:
            fg = ANSI[self.fg_index + 8]  # bold as bright, as the 8-colour terminals show it
        return (self.bg, fg) if self.reverse else (fg, self.bg)


def cells_of(text):
    """Rows of (character, fg, bg)."""
    pen = Pen()
    rows = []
    for line in text.split("\n"):
        row, at = [], 0
        for m in SGR.finditer(line):
            for ch in line[at:m.start()]:
                row.append((ch,) + pen.colours())
            pen.apply(m.group(1))
            at = m.end()
        for ch in line[at:]:
            row.append((ch,) + pen.colours())
        rows.append(row)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def mvg_of(rows):
    out = ["font '%s'" % FONT, "font-size %d" % POINTS, "text-antialias 0"]
    for y, row in enumerate(rows):
        for x, (ch, fg, bg) in enumerate(row):
            if bg != DEFAULT_BG:
                out.append("fill '%s' rectangle %d,%d %d,%d" % (
                    bg, x * CELL_W, y * CELL_H, x * CELL_W + CELL_W - 1, y * CELL_H + CELL_H - 1))
    for y, row in enumerate(rows):
        for x, (ch, fg, bg) in enumerate(row):
            if ch == " ":
                continue
            quoted = ch.replace("\\", "\\\\").replace("'", "\\'")
            out.append("fill '%s' text %d,%d '%s'" % (fg, x * CELL_W, y * CELL_H + 15, quoted))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pane_to_png.py CAPTURE.txt OUTPUT.png")
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        rows = cells_of(f.read().rstrip("\n"))
    columns = max((len(r) for r in rows), default=1)
    width, height = columns * CELL_W, len(rows) * CELL_H
    # An MVG file read as the picture (convert's policy may refuse "-draw @file").
    with tempfile.NamedTemporaryFile("w", suffix=".mvg", delete=False, encoding="utf-8") as f:
        f.write("viewbox 0 0 %d %d\n" % (width, height))
        f.write("fill '%s' rectangle 0,0 %d,%d\n" % (DEFAULT_BG, width, height))
        f.write(mvg_of(rows))
        mvg = f.name
    try:
        subprocess.run(["convert", "mvg:" + mvg, "PNG8:" + sys.argv[2]], check=True)
    finally:
        os.unlink(mvg)


if __name__ == "__main__":
    main()
