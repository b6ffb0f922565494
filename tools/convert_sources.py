#!/usr/bin/env python3
"""convert_sources.py: the raw sources in data/sources/ -> data/comuni.tsv.

Run by hand when the sources change; the build reads only data/comuni.tsv.
Python 3 standard library only. The output depends on nothing but the two
source files: the same sources give the same table, byte for byte.

Sources (see data/sources/NOTICE.md):
  istat-elenco-comuni.csv  ISTAT's list of the comuni: ';'-separated, UTF-8
                           with a BOM, a header with embedded line breaks.
  comuni-coordinate.csv    the centre of each comune by ISTAT code.

Output: UTF-8, tab-separated, '\\n' line ends, the header
  istat name kind province region latitude longitude population
  current_code current_province istat_name
and one line per name, in the order of the ISTAT list (a comune with an
Italian and a German name: the Italian line first).

Rules:
  - province: ISTAT's current province code when it is 103 or less,
    otherwise the province part of the comune's code in the scheme of 103
    provinces (1995-2005), so that the numbers are those of that era.
  - region: ISTAT's current region code.
  - names: the comuni of the province of Bolzano (21) carry their German name
    in the other-language column; when it equals the Italian name the comune
    has one name of kind 2 (both languages), otherwise an Italian name of
    kind 1 and a German name of kind 3. Every other comune has one name of
    kind 2; the other-language names outside Bolzano (Slovenian, Ladin) are
    not German and are not used.
  - a German name longer than the 35 characters of a record is replaced by
    the short form the place itself uses (SHORT_NAMES); any other over-long
    name stops the conversion.
  - population: the legal population 2011, '.' thousands separators removed.
  - latitude, longitude: the decimal degrees of the coordinates file, as
    written there.
  - current_code, current_province: the province of today (ISTAT's
    "sigla automobilistica" and the name of its current province,
    metropolitan city or free consortium): MB and Monza e della Brianza for
    Bernareggio, whose province number is Milano's.
  - istat_name: the name as ISTAT writes it when the name column holds a
    short form of it (SHORT_NAMES), otherwise empty.
"""

import argparse
import csv
import io
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

HEADER = ["istat", "name", "kind", "province", "region", "latitude", "longitude", "population",
          "current_code", "current_province", "istat_name"]
NAME_LENGTH = 35
BOLZANO = 21

KIND_ITALIAN, KIND_BOTH, KIND_GERMAN = 1, 2, 3

# Names longer than a record holds -> the abbreviation used by the comune
# itself ("Unsere Liebe Frau" is commonly written "U.L.Frau").
SHORT_NAMES = {
    "Unsere Liebe Frau im Walde-St. Felix": "U.L.Frau im Walde-St. Felix",
}

# Columns of the ISTAT list.
COL_REGION = 0
COL_PROVINCE = 2
COL_CODE = 4
COL_ITALIAN = 6
COL_OTHER = 7
COL_CURRENT_PROVINCE = 11
COL_CURRENT_CODE = 13
COL_CODE_103 = 17
COL_POPULATION = 19
ISTAT_COLUMNS = 23

DEGREES = re.compile(r"-?[0-9]+(\.[0-9]+)?\Z")
CURRENT_CODE = re.compile(r"[A-Z]{2}\Z")


class SourceError(Exception):
    pass


def read_istat(path):
    """Rows of the ISTAT list, header dropped."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    if not rows:
        raise SourceError(f"{path}: empty")
    for number, row in enumerate(rows[1:], start=2):
        if len(row) != ISTAT_COLUMNS:
            raise SourceError(f"{path}: record {number}: {len(row)} columns, expected {ISTAT_COLUMNS}")
    return rows[1:]


def read_coordinates(path):
    """ISTAT code -> (latitude text, longitude text)."""
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0][:3] != ["codice_istat", "latitudine", "longitudine"]:
        raise SourceError(f"{path}: unexpected header {rows[:1]}")
    coordinates = {}
    for number, row in enumerate(rows[1:], start=2):
        code, lat, lon = (field.strip() for field in row[:3])
        if not DEGREES.match(lat) or not DEGREES.match(lon):
            raise SourceError(f"{path}: line {number}: bad coordinates {lat!r} {lon!r}")
        if code in coordinates:
            raise SourceError(f"{path}: line {number}: code {code} twice")
        coordinates[code] = (lat, lon)
    return coordinates


def province_number(row):
    current = int(row[COL_PROVINCE])
    if current <= 103:
        return current
    return int(row[COL_CODE_103]) // 1000  # province part of the 103-province code


def population(text):
    digits = text.strip().replace(".", "")
    if not digits.isdigit():
        raise SourceError(f"bad population {text!r}")
    return int(digits)


def fit(name, code):
    name = SHORT_NAMES.get(name, name)
    if len(name) > NAME_LENGTH:
        raise SourceError(f"{code}: name {name!r} is longer than {NAME_LENGTH} characters")
    return name


def names_of(row):
    """(name, kind, name as ISTAT writes it) of each name of one comune."""
    code = row[COL_CODE]
    italian_full = row[COL_ITALIAN].strip()
    italian = fit(italian_full, code)
    other = row[COL_OTHER].strip()
    if province_number(row) != BOLZANO or not other:
        return [(italian, KIND_BOTH, italian_full)]
    german = fit(other, code)
    if german == italian:
        return [(italian, KIND_BOTH, italian_full)]
    return [(italian, KIND_ITALIAN, italian_full), (german, KIND_GERMAN, other)]


def current_province(row):
    """(code, name) of the comune's province of today."""
    code = row[COL_CURRENT_CODE].strip()
    name = " ".join(row[COL_CURRENT_PROVINCE].split())
    if not CURRENT_CODE.match(code) or not name:
        raise SourceError(f"code {row[COL_CODE]}: current province {code!r} {name!r}")
    return code, name


def convert(istat_rows, coordinates):
    """The lines of the table (header included), and the number of comuni."""
    out = ["\t".join(HEADER)]
    seen = set()
    for row in istat_rows:
        code = row[COL_CODE].strip()
        if code in seen:
            raise SourceError(f"code {code} twice in the ISTAT list")
        seen.add(code)
        if code not in coordinates:
            raise SourceError(f"code {code} ({row[COL_ITALIAN]}) has no coordinates")
        lat, lon = coordinates[code]
        region = int(row[COL_REGION])
        province = province_number(row)
        if not 1 <= region <= 20 or not 1 <= province <= 103:
            raise SourceError(f"code {code}: region {region}, province {province}")
        inhabitants = population(row[COL_POPULATION])
        current_code, current_name = current_province(row)
        for name, kind, full in names_of(row):
            out.append("\t".join([code, name, str(kind), str(province), str(region), lat, lon,
                                  str(inhabitants), current_code, current_name,
                                  full if full != name else ""]))
    unused = set(coordinates) - seen
    if unused:
        raise SourceError(f"coordinates for codes not in the ISTAT list: {sorted(unused)[:5]}")
    return out, len(seen)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sources = os.path.join(ROOT, "data", "sources")
    parser.add_argument("--istat", default=os.path.join(sources, "istat-elenco-comuni.csv"))
    parser.add_argument("--coordinates", default=os.path.join(sources, "comuni-coordinate.csv"))
    parser.add_argument("-o", "--output", default=os.path.join(ROOT, "data", "comuni.tsv"))
    args = parser.parse_args()
    try:
        lines, comuni = convert(read_istat(args.istat), read_coordinates(args.coordinates))
    except SourceError as e:
        print(f"convert_sources: {e}", file=sys.stderr)
        return 1
    text = "\n".join(lines) + "\n"
    temporary = args.output + ".tmp"
    with io.open(temporary, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(temporary, args.output)
    print(f"convert_sources: {comuni} comuni, {len(lines) - 1} names -> {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
