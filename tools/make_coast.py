#!/usr/bin/env python3
"""make_coast.py: the GSHHG shorelines and borders of Italy's box -> data/coast/coast.txt.

Run by hand when the source changes; the build reads only data/coast/coast.txt.
Python 3 standard library plus Debian's `gmt` with `gmt-gshhg-high` and
`gmt-dcw`, which hold the GSHHG and DCW data and write their polylines as
text (`gmt coast -M`). The output depends on nothing but that data: the same
releases give the same file, byte for byte.

What is taken, all at GSHHG's high resolution (-Dh), inside BOX:
  coast   level 1 shorelines: the sea's edge, lagoons included;
  lake    level 2 shorelines: lakes and river-lakes;
  island  level 3 shorelines: islands in those lakes;
  border  national boundaries (-N1), and the outline of the Vatican City
          State, which they lack, from the Digital Chart of the World as
          DCW-GMT holds it (-EVA); and the boundary of Campione d'Italia,
          the enclave in Switzerland that neither holds, from ISTAT's
          boundaries of the comuni as openpolis/geojson-italy publishes
          them (geojson/limits_P13.geojson, the province of Como), given
          with --municipal-limits.

Output: UTF-8 text, '\\n' line ends, '#' comment lines first (the source and
the commands), then one polyline after another: a line "KIND LON LAT" with
its first point, then one line "DLON DLAT" for each further point, the
change from the point before. Positions are whole arc-seconds east of 5 E
and north of 35 N (the record files' offsets), rounded half away from zero.

gmt writes the shorelines in pieces cut at the edges of its bins; pieces of
one kind that meet end to start are joined again, repeated points are
dropped, and a polyline left with fewer than two points is dropped.
"""

import argparse
import decimal
import fractions
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The box: the records span 35.5..47.04 N and 6.70..18.49 E; the margin lets
# a map at 15 cells round any comune, and a window panned beyond, be complete.
WEST, EAST, SOUTH, NORTH = 5, 20, 35, 48
ORIGIN_LON, ORIGIN_LAT = 5 * 3600, 35 * 3600  # the records' origin, arc-seconds
REGION = f"-R{WEST}/{EAST}/{SOUTH}/{NORTH}"

# Kind word -> the gmt options that write its polylines; a kind may have
# several sources, written one after the other.
KINDS = [
    ("coast", ["-Dh", "-A0/1/1", "-W", "-M"]),
    ("lake", ["-Dh", "-A0/2/2", "-W", "-M"]),
    ("island", ["-Dh", "-A0/3/3", "-W", "-M"]),
    ("border", ["-Dh", "-N1", "-M"]),
    ("border", ["-EVA", "-M"]),  # the Vatican, from DCW
]
KIND_ORDER = ["coast", "lake", "island", "border"]

# Comuni whose boundary is a national border that the sources above lack:
# kind, ISTAT code in the municipal limits, name.
ENCLAVES = [("border", 13040, "Campione d'Italia")]
LIMITS_SOURCE = "openpolis/geojson-italy geojson/limits_P13.geojson"

NUMBER = re.compile(r"-?[0-9]+(\.[0-9]+)?\Z")


class SourceError(Exception):
    pass


def run_gmt(options):
    """gmt's output and report; run in a scratch directory, where gmt leaves
    its gmt.history."""
    command = ["gmt", "coast", REGION] + options
    try:
        with tempfile.TemporaryDirectory() as scratch:
            done = subprocess.run(command, capture_output=True, text=True, check=False,
                                  cwd=scratch)
    except FileNotFoundError:
        raise SourceError("gmt not found (Debian packages gmt, gmt-gshhg-high and gmt-dcw)")
    if done.returncode != 0:
        raise SourceError(f"{' '.join(command)}: {done.stderr.strip()}")
    return done.stdout, done.stderr


def gshhg_version():
    """The GSHHG release gmt reads, from its verbose report."""
    _, report = run_gmt(["-Dh", "-W", "-M", "-Vl"])
    found = re.search(r"GSHHG version ([0-9.]+)", report)
    if not found:
        raise SourceError("gmt does not say which GSHHG release it reads")
    return found.group(1)


def arc_seconds(text, origin):
    """Degrees as written by gmt -> whole arc-seconds from origin."""
    if not NUMBER.match(text):
        raise SourceError(f"bad number {text!r} from gmt")
    value = decimal.Decimal(text) * 3600
    return int(value.to_integral_value(rounding=decimal.ROUND_HALF_UP)) - origin


def read_pieces(text):
    """The pieces of gmt's -M output, as lists of (lon, lat) offsets."""
    pieces, current = [], None
    for line in text.splitlines():
        if line.startswith(">"):
            current = []
            pieces.append(current)
            continue
        fields = line.split()
        if not fields:
            continue
        if current is None or len(fields) != 2:
            raise SourceError(f"unexpected line {line!r} from gmt")
        point = (arc_seconds(fields[0], ORIGIN_LON), arc_seconds(fields[1], ORIGIN_LAT))
        if not current or current[-1] != point:  # repeated after rounding
            current.append(point)
    return [p for p in pieces if p]


def round_half_away(q):
    """A fraction to the nearest whole number, halves away from zero."""
    whole = (abs(q.numerator) * 2 + q.denominator) // (2 * q.denominator)
    return whole if q >= 0 else -whole


def clip_to_box(pieces):
    """The parts of the pieces inside the box. gmt writes borders in whole
    bins, past the region; a segment leaving or entering the box ends at the
    point where it crosses the box's edge."""
    width, height = (EAST - WEST) * 3600, (NORTH - SOUTH) * 3600

    def inside(p):
        return 0 <= p[0] <= width and 0 <= p[1] <= height

    def clip_segment(a, b):
        """The part of segment a-b inside the box (Liang-Barsky), or None."""
        t0, t1 = fractions.Fraction(0), fractions.Fraction(1)
        d = (b[0] - a[0], b[1] - a[1])
        for p, q in ((-d[0], a[0]), (d[0], width - a[0]), (-d[1], a[1]), (d[1], height - a[1])):
            if p == 0:
                if q < 0:
                    return None
                continue
            t = fractions.Fraction(q, p)
            if p < 0:
                t0 = max(t0, t)
            else:
                t1 = min(t1, t)
        if t0 > t1:
            return None
        at = lambda t: (round_half_away(a[0] + t * d[0]), round_half_away(a[1] + t * d[1]))
        return at(t0), at(t1)

    parts = []
    for piece in pieces:
        if all(inside(p) for p in piece):
            parts.append(piece)
            continue
        current = []
        for a, b in zip(piece, piece[1:]):
            kept = clip_segment(a, b)
            if kept is None:
                continue
            start, end = kept
            if current and current[-1] != start:
                parts.append(current)
                current = []
            if not current:
                current = [start]
            if end != current[-1]:
                current.append(end)
            if not inside(b):
                parts.append(current)
                current = []
        if current:
            parts.append(current)
    return [p for p in parts if len(p) >= 2]


def join_pieces(pieces):
    """Pieces that meet end to start, chained; in the order of their first piece."""
    by_start, by_end = {}, {}
    for i, p in enumerate(pieces):
        by_start.setdefault(p[0], []).append(i)
        by_end.setdefault(p[-1], []).append(i)
    used = [False] * len(pieces)

    def take(candidates):
        for j in candidates:
            if not used[j]:
                used[j] = True
                return j
        return None

    joined = []
    for i, first in enumerate(pieces):
        if used[i]:
            continue
        used[i] = True
        chain = list(first)
        while chain[0] != chain[-1]:  # forwards, until it closes or stops
            j = take(by_start.get(chain[-1], []))
            if j is None:
                break
            chain.extend(pieces[j][1:])
        while chain[0] != chain[-1]:  # then backwards
            j = take(by_end.get(chain[0], []))
            if j is None:
                break
            chain[:0] = pieces[j][:-1]
        if len(chain) >= 2:
            joined.append(chain)
    return joined


def read_enclave(path, code, name):
    """The outer rings of comune code in a GeoJSON of municipal limits, as
    lists of (lon, lat) offsets."""
    try:
        with open(path, encoding="utf-8") as f:
            limits = json.load(f, parse_float=str, parse_int=str)
    except (OSError, ValueError) as e:
        raise SourceError(f"{path}: {e}")
    for feature in limits.get("features", []):
        if str(feature.get("properties", {}).get("cod_com")) != str(code):
            continue
        geometry = feature.get("geometry", {})
        polygons = geometry.get("coordinates", [])
        if geometry.get("type") == "Polygon":
            polygons = [polygons]
        elif geometry.get("type") != "MultiPolygon":
            raise SourceError(f"{path}: {name}: not a polygon")
        rings = []
        for polygon in polygons:
            ring = []
            for lon, lat in polygon[0]:  # the outer ring; no comune here has holes
                point = (arc_seconds(lon, ORIGIN_LON), arc_seconds(lat, ORIGIN_LAT))
                if not ring or ring[-1] != point:
                    ring.append(point)
            if len(ring) >= 2:
                rings.append(ring)
        return rings
    raise SourceError(f"{path}: no comune {code} ({name})")


def check_box(polylines, kind):
    width, height = (EAST - WEST) * 3600, (NORTH - SOUTH) * 3600
    for line in polylines:
        for lon, lat in line:
            if not (0 <= lon <= width and 0 <= lat <= height):
                raise SourceError(f"{kind}: point {lon} {lat} outside the box")


def render(version, layers):
    out = [
        "# Coast, lakes and national borders of Italy's box, for the map.",
        f"# GSHHG {version}, high resolution (Global Self-consistent, Hierarchical,",
        "# High-resolution Geography, P. Wessel and W. H. F. Smith), LGPL-3.0-or-later;",
        "# the Vatican's border from DCW-GMT (Digital Chart of the World for GMT);",
        "# Campione d'Italia's from ISTAT's boundaries of the comuni (openpolis, CC BY 4.0);",
        "# see data/coast/NOTICE.md. Written by tools/make_coast.py from:",
    ]
    for kind, options in KINDS:
        out.append(f"#   {kind}: gmt coast {REGION} {' '.join(options)}")
    for kind, code, name in ENCLAVES:
        out.append(f"#   {kind}: {name} (comune {code:06d}) in {LIMITS_SOURCE}")
    out += [
        "# Whole arc-seconds east of 5 E and north of 35 N. A polyline: KIND LON LAT",
        "# (its first point), then DLON DLAT for each further point.",
    ]
    for kind in KIND_ORDER:
        for line in layers[kind]:
            out.append(f"{kind} {line[0][0]} {line[0][1]}")
            for (lon0, lat0), (lon1, lat1) in zip(line, line[1:]):
                out.append(f"{lon1 - lon0} {lat1 - lat0}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-o", "--output", default=os.path.join(ROOT, "data", "coast", "coast.txt"))
    parser.add_argument("--municipal-limits", required=True, metavar="GEOJSON",
                        help=f"ISTAT's boundaries of the comuni of the province of Como "
                             f"({LIMITS_SOURCE}), for Campione d'Italia")
    args = parser.parse_args()
    try:
        version = gshhg_version()
        layers = {kind: [] for kind in KIND_ORDER}
        for kind, options in KINDS:
            text, _ = run_gmt(options)
            lines = join_pieces(clip_to_box(read_pieces(text)))
            check_box(lines, kind)
            layers[kind] += lines
        for kind, code, name in ENCLAVES:
            lines = read_enclave(args.municipal_limits, code, name)
            check_box(lines, kind)
            layers[kind] += lines
    except SourceError as e:
        print(f"make_coast: {e}", file=sys.stderr)
        return 1
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="") as f:
        f.write(render(version, layers))
    os.replace(temporary, args.output)
    summary = ", ".join(
        f"{kind} {len(layers[kind])} polylines {sum(len(l) for l in layers[kind])} points"
        for kind in KIND_ORDER)
    print(f"make_coast: GSHHG {version}: {summary} -> {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
