#!/usr/bin/env python3
"""Measures how well the map's names read: an OCR engine reads them back.

Usage: measure_legibility.py [--terrix-data PATH] [-d DATA_DIR] [--work DIR] [-j JOBS]
                             [--layout-only]

For several places and every zoom level (1 to 15 cells) the map is drawn
with `terrix-data map --texts`, which also lists every text of the frame with
the box of its pixels. Each name whose box touches no other text's box and
lies wholly on the screen is cut out of the picture (only the pixels inside
its box; the squares and grid lines that cross it stay), turned black on
white, enlarged, thickened and smoothed, and given to tesseract as one line. A name counts as read
when tesseract's line equals it once both are in capitals without accents
and without blanks (typographic apostrophes taken as '). The coordinate labels are measured the same way.

Prints first a table of the names' layout: per zoom level the names drawn,
those whose box touches another name's box and those whose box is not
wholly inside the map area (crossing the frame or outside it). Then one
Markdown table per kind of text: per zoom level the texts drawn,
those clear of every other text, those read back, and the mean share of
characters right (1 - edit distance / length). Needs tesseract-ocr and
imagemagick (convert); a measurement, not a test: it always ends with 0
unless a tool is missing or fails.
"""

import argparse
import concurrent.futures
import math
import os
import shutil
import subprocess
import sys
import unicodedata

# Places: label, latitude, longitude, German names. Most are a comune's own
# point, as a lookup leaves it in the form, so its name is the one drawn first.
PLACES = [
    ("Milano", "45:28:00", "9:11:00", False),
    ("Torino", "45:04:00", "7:41:00", False),
    ("Napoli", "40:51:00", "14:15:00", False),
    ("Bologna", "44:29:00", "11:20:00", False),
    ("Palermo", "38:07:00", "13:22:00", False),
    ("Bolzano", "46:29:54", "11:21:14", True),
    ("Bari", "41:07:00", "16:52:00", False),
    ("Firenze", "43:46:00", "11:15:00", False),
    ("Como", "45:48:36", "9:05:07", False),
    ("Roma", "41:53:34", "12:29:01", False),
    ("Trieste", "45:38:58", "13:46:05", False),
    ("Messina", "38:11:38", "15:33:21", False),
    ("Cagliari", "39:12:55", "9:06:38", False),
    ("Aosta", "45:44:14", "7:19:14", False),
]

# Map keys from the opening window of 3 cells to each zoom level.
ZOOMS = [(1, "Z"), (3, ""), (5, "X"), (7, "XX"), (9, "XXX"), (11, "XXXX"), (13, "XXXXX"),
         (15, "XXXXXX")]

WIDTH, HEIGHT = 640, 480
SCALE = 8     # each pixel of the cut-out becomes SCALE x SCALE
BORDER = 24   # white pixels round the enlarged cut-out


def fail(message):
    sys.stderr.write("measure_legibility.py: " + message + "\n")
    sys.exit(1)


def read_texts(path):
    """The frame's texts: dicts with the columns of terrix-data map --texts."""
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = []
        for line in f:
            values = line.rstrip("\n").split("\t")
            row = dict(zip(header, values))
            for key in ("size", "x", "y", "width", "left", "top", "right", "bottom"):
                row[key] = int(row[key])
            rows.append(row)
    return rows


def kind_of(text):
    """'name', 'label' (coordinates) or None; names keep the font's proportions."""
    if text["font"] != "stroked":
        return None
    x_scale, y_scale = text["scale"].split("x")
    return "name" if x_scale == y_scale else "label"


def overlaps(a, b):
    return not (a["right"] + 1 < b["left"] or b["right"] + 1 < a["left"] or
                a["bottom"] + 1 < b["top"] or b["bottom"] + 1 < a["top"])


def clear_texts(texts):
    """The names and labels that lie on the screen and touch no other text."""
    drawn = [t for t in texts if t["right"] >= t["left"] and t["text"].strip()]
    result = []
    for t in drawn:
        kind = kind_of(t)
        if kind is None:
            continue
        on_screen = t["left"] > 0 and t["top"] > 0 and t["right"] < WIDTH - 1 and \
            t["bottom"] < HEIGHT - 1
        if on_screen and not any(o is not t and overlaps(t, o) for o in drawn):
            result.append(t)
    return result


def dms_seconds(text):
    parts = [int(p) for p in text.split(":")]
    return parts[0] * 3600 + parts[1] * 60 + parts[2]


def map_area(lat):
    """left, top, right, bottom of the map area (inclusive) of a map opened
    at lat, as the map computes it from the snapped centre."""
    total = dms_seconds(lat)
    centre = (total // 150) * 150 + 75  # the middle of its band
    phi = centre / 3600.0 / 180 * math.pi
    km_lon = math.cos(phi) * 40000 / 360
    height = int(HEIGHT * 0.77)
    width = int(height * (km_lon * 2 / 111)) + 1
    top, left = (HEIGHT - height) // 2, (WIDTH - width) // 2
    return left, top, left + width - 1, top + height - 1


def layout(texts, area):
    """Names drawn, names touching another name, names not inside area."""
    names = [t for t in texts if kind_of(t) == "name" and t["text"].strip() and
             t["right"] >= t["left"]]
    left, top, right, bottom = area
    touching = sum(1 for t in names if any(o is not t and overlaps(t, o) for o in names))
    outside = sum(1 for t in names if not (t["left"] >= left and t["right"] <= right and
                                           t["top"] >= top and t["bottom"] <= bottom))
    return len(names), touching, outside


def grey_pixels(png):
    """The picture's luminance, one byte a pixel, row by row."""
    data = subprocess.run(["convert", png, "-depth", "8", "gray:-"], check=True,
                          capture_output=True).stdout
    if len(data) != WIDTH * HEIGHT:
        fail("%s: expected a %dx%d picture" % (png, WIDTH, HEIGHT))
    return data


def cut_out(grey, t, path):
    """The text's box, black on white, enlarged, written as a PGM file."""
    left, top, right, bottom = t["left"] - 1, t["top"] - 1, t["right"] + 1, t["bottom"] + 1
    w = (right - left + 1) * SCALE + 2 * BORDER
    h = (bottom - top + 1) * SCALE + 2 * BORDER
    rows = []
    for y in range(top, bottom + 1):
        row = bytearray()
        for x in range(left, right + 1):
            inside = t["left"] <= x <= t["right"] and t["top"] <= y <= t["bottom"]
            ink = inside and grey[y * WIDTH + x] >= 128
            row += bytes([0 if ink else 255]) * SCALE
        rows.extend([bytes([255]) * BORDER + bytes(row) + bytes([255]) * BORDER] * SCALE)
    blank = bytes([255]) * w
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (w, h))
        f.write(blank * BORDER + b"".join(rows) + blank * BORDER)


def folded(text):
    """Capitals without accents or blanks, for comparing what was read."""
    text = text.replace("ß", "SS").upper()
    for quote in "’‘`´":
        text = text.replace(quote, "'")
    text = unicodedata.normalize("NFKD", text)
    return "".join(c for c in text if not unicodedata.combining(c) and not c.isspace())


def edit_distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1,
                               previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


# Blocky one-pixel strokes read far better once thickened and smoothed; these
# settings read the most of the names at 3 and 5 cells, whose font stays.
SMOOTHING = ["-morphology", "Erode", "Square:1", "-resize", "50%", "-blur", "0x2"]


def read_back(path):
    smooth = path[:-len(".pgm")] + ".png"
    subprocess.run(["convert", path] + SMOOTHING + [smooth], check=True)
    out = subprocess.run(["tesseract", smooth, "stdout", "--psm", "7", "-l", "eng"], check=True,
                         capture_output=True, text=True).stdout
    return out.strip()


def draw(args, place, zoom):
    label, lat, lon, german = place
    cells, keys = zoom
    stem = os.path.join(args.work, "%s-%02d" % (label.lower(), cells))
    command = [args.terrix_data, "map", "-d", args.data, "--keys", keys, "--texts",
               stem + ".tsv", "-o", stem + ".png"]
    if german:
        command.append("--german")
    subprocess.run(command + [lat, lon], check=True)
    return stem


def measure(args):
    jobs = []  # (cells, kind, expected, cut-out path)
    drawn = {}  # (cells, kind) -> texts drawn
    placed = {}  # cells -> [names, touching another, not inside the map area]
    for place in PLACES:
        for zoom in ZOOMS:
            stem = draw(args, place, zoom)
            texts = read_texts(stem + ".tsv")
            counts = layout(texts, map_area(place[1]))
            placed[zoom[0]] = [a + b for a, b in zip(placed.get(zoom[0], [0, 0, 0]), counts)]
            for t in texts:
                kind = kind_of(t)
                if kind and t["text"].strip() and t["right"] >= t["left"]:
                    drawn[(zoom[0], kind)] = drawn.get((zoom[0], kind), 0) + 1
            grey = grey_pixels(stem + ".png")
            for n, t in enumerate(clear_texts(texts)):
                path = "%s-%03d.pgm" % (stem, n)
                cut_out(grey, t, path)
                jobs.append((zoom[0], kind_of(t), t["text"].strip(), path))
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        reads = list(pool.map(lambda job: read_back(job[3]), jobs))
    results = {}
    with open(os.path.join(args.work, "reads.tsv"), "w", encoding="utf-8") as log:
        log.write("cells\tkind\ttext\tread\tcorrect\tcut-out\n")
        for (cells, kind, expected, path), got in zip(jobs, reads):
            want, have = folded(expected), folded(got)
            correct = want == have
            share = max(0.0, 1 - edit_distance(want, have) / max(1, len(want)))
            r = results.setdefault((cells, kind), [0, 0, 0.0])
            r[0] += 1
            r[1] += correct
            r[2] += share
            log.write("%d\t%s\t%s\t%s\t%d\t%s\n" % (cells, kind, expected, got.replace("\t", " "),
                                                     correct, os.path.basename(path)))
    return drawn, results, placed


def print_layout(placed):
    print("Layout of the names\n")
    print("| Cells | names drawn | touching another name | not inside the map area |")
    print("|---|---|---|---|")
    for cells, _ in ZOOMS:
        n, touching, outside = placed.get(cells, [0, 0, 0])
        print("| %d | %d | %d (%s) | %d |" % (cells, n, touching, percent(touching, n), outside))
    print()


def print_table(title, kind, drawn, results):
    print("%s\n" % title)
    print("| Cells | drawn | clear of other texts | read back | share read | characters right |")
    print("|---|---|---|---|---|---|")
    totals = [0, 0, 0, 0.0]
    for cells, _ in ZOOMS:
        clear, read, share = results.get((cells, kind), [0, 0, 0.0])
        n = drawn.get((cells, kind), 0)
        totals = [totals[0] + n, totals[1] + clear, totals[2] + read, totals[3] + share]
        print("| %d | %d | %d | %d | %s | %s |" % (cells, n, clear, read, percent(read, clear),
                                                 percent(share, clear)))
    print("| all | %d | %d | %d | %s | %s |\n" % (totals[0], totals[1], totals[2],
                                                  percent(totals[2], totals[1]),
                                                  percent(totals[3], totals[1])))


def percent(part, whole):
    return "%.0f %%" % (100.0 * part / whole) if whole else "-"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--terrix-data", default="build-test/terrix-data")
    parser.add_argument("-d", "--data", default="build-test/data")
    parser.add_argument("--work", default="build-test/legibility",
                        help="where the maps, cut-outs and reads.tsv are left")
    parser.add_argument("-j", "--jobs", type=int, default=8)
    parser.add_argument("--layout-only", action="store_true",
                        help="only the layout table: no OCR, no tesseract needed")
    args = parser.parse_args()
    for tool in ("tesseract", "convert"):
        if shutil.which(tool) is None and not args.layout_only:
            fail("%s is missing: install tesseract-ocr and imagemagick" % tool)
    if not os.access(args.terrix_data, os.X_OK):
        fail("%s is not a program: build first" % args.terrix_data)
    if args.layout_only:
        placed = {}
        os.makedirs(args.work, exist_ok=True)
        for place in PLACES:
            for zoom in ZOOMS:
                stem = draw(args, place, zoom)
                counts = layout(read_texts(stem + ".tsv"), map_area(place[1]))
                placed[zoom[0]] = [a + b for a, b in zip(placed.get(zoom[0], [0, 0, 0]), counts)]
        print_layout(placed)
        return
    os.makedirs(args.work, exist_ok=True)
    drawn, results, placed = measure(args)
    places = ", ".join(p[0] + (" (German)" if p[3] else "") for p in PLACES)
    print("Places: %s.\n" % places)
    print_layout(placed)
    print_table("Names of the comuni", "name", drawn, results)
    print_table("Coordinate labels", "label", drawn, results)


if __name__ == "__main__":
    main()
