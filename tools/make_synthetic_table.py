#!/usr/bin/env python3
"""Writes a synthetic table of comuni, in the format of data/comuni.tsv, for
scale tests and memory measurements.

The table is deterministic: name i is made of the four 4-bit digits of
i mod 65536, each spelled as a syllable ("Bacodefi"), so the first 65,536
names are all different; names past 65,536 get " Bis". Every tenth name
starts with "San ". Names 100k and 100k+1 (for every k) are an Italian and
a German name of one comune (kinds 1 and 3: one ISTAT code, one place, one
population); all the others are used in both languages (kind 2). The places
lie on a grid of 256 x 256 points, one per name, from 36.0 N to about 47.0 N
and from 6.5 E to about 18.5 E; each place's province is 1 + place % 103, in
the region that province belongs to.

usage: make_synthetic_table.py [--count N] OUTPUT.tsv
"""

import argparse

HEADER = "istat\tname\tkind\tprovince\tregion\tlatitude\tlongitude\tpopulation"
SYLLABLES = ["ba", "co", "de", "fi", "ga", "lu", "mo", "ne",
             "pi", "ra", "so", "tu", "ve", "za", "ri", "lo"]
# The region of each province 1..103 (the 1995-2005 numbering).
PROVINCE_REGION = [
    1, 1, 1, 1, 1, 1, 2, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 5, 5,
    5, 5, 5, 6, 6, 6, 8, 8, 8, 8, 8, 8, 8, 8, 11, 11, 11, 11, 9, 9, 9, 9, 9, 9, 9, 9,
    9, 10, 10, 12, 12, 12, 12, 12, 15, 15, 15, 15, 15, 13, 13, 13, 13, 14, 16, 16, 16, 16, 16, 17,
    17, 18, 18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20, 6, 14, 20, 1, 3, 3, 8, 9,
    18, 18, 1]
GRID = 256
SOUTH, LAT_STEP = 36.0, 0.043  # degrees
WEST, LON_STEP = 6.5, 0.047


def synthetic_name(i):
    """The name of row i (from 0)."""
    digits = [(i >> shift) & 15 for shift in (12, 8, 4, 0)]
    name = "".join(SYLLABLES[d] for d in digits).capitalize()
    if i % 10 == 0:
        name = "San " + name
    if i >= 65536:
        name += " Bis"
    return name


def synthetic_row(i):
    """The table line of row i: ISTAT code, name, kind, province, region,
    latitude, longitude, population."""
    cell = i % (GRID * GRID)
    german = i % 100 == 1
    place = cell - 1 if german else cell  # the German name shares the place
    comune = i - 1 if german else i       # and the ISTAT code
    kind = 1 if i % 100 == 0 else 3 if german else 2
    province = 1 + place % 103
    region = PROVINCE_REGION[province - 1]
    lat = SOUTH + (place // GRID) * LAT_STEP
    lon = WEST + (place % GRID) * LON_STEP
    population = 30 + (place * 7919) % 60000
    return (f"{100000 + comune:06d}\t{synthetic_name(i)}\t{kind}\t{province}\t{region}"
            f"\t{lat:.6f}\t{lon:.6f}\t{population}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=65536, help="number of names (65536)")
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write(HEADER + "\n")
        for i in range(args.count):
            out.write(synthetic_row(i) + "\n")


if __name__ == "__main__":
    main()
