#!/usr/bin/env python3
"""make_queries.py: N names a person might type, for the batch benchmark.

Reads data/comuni.tsv and writes N lines to standard output: names of the
table drawn at random (as the table writes them, mixed case), one in ten
misspelled by one random edit (a letter changed, dropped, doubled or two
swapped), so that most of those are missing. The same seed gives the same
lines.

usage: make_queries.py TABLE N [SEED]
"""
import random
import sys


def misspell(name, rng):
    letters = "abcdefghilmnoprstuvz"
    i = rng.randrange(len(name))
    edit = rng.randrange(4)
    if edit == 0:
        return name[:i] + rng.choice(letters) + name[i + 1:]
    if edit == 1 and len(name) > 1:
        return name[:i] + name[i + 1:]
    if edit == 2:
        return name[:i] + name[i] + name[i:]
    j = min(i + 1, len(name) - 1)
    return name[:i] + name[j] + name[i + 1:j] + name[i] + name[j + 1:] if j > i else name + "x"


def main():
    table, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 12)
    with open(table, encoding="utf-8") as f:
        names = [line.split("\t")[1] for line in f.read().splitlines()[1:]]
    out = sys.stdout
    for _ in range(count):
        name = rng.choice(names)
        if rng.random() < 0.1:
            name = misspell(name, rng)
        out.write(name + "\n")


if __name__ == "__main__":
    main()
