#!/usr/bin/env python3
"""measure_suggestions.py: how well the suggestions for misspellings guess.

Draws N comuni at random from data/comuni.tsv (the same seed, the same
draw), misspells each by one edit of its letters (a letter changed, dropped,
doubled, or two neighbours swapped), keeps the misspellings that are no
stored name, runs them through `terrix-data find --batch` and counts, by the
ISTAT code of the comune meant:
  found        the misspelling still found it (the matching key forgives it)
  first        suggested, the comune meant first
  among        suggested, the comune meant among the suggestions
  wrong        found or suggested, the comune meant not among them
  nothing      missing: no suggestion at all

usage: measure_suggestions.py TERRIX_DATA DATA_DIR [N] [SEED]
"""
import random
import subprocess
import sys

LETTERS = "abcdefghilmnopqrstuvz"


def misspell(name, rng):
    letters = [i for i, c in enumerate(name) if c.isalpha()]
    i = rng.choice(letters)
    edit = rng.randrange(4)
    if edit == 0:
        return name[:i] + rng.choice([c for c in LETTERS if c != name[i].lower()]) + name[i + 1:]
    if edit == 1:
        return name[:i] + name[i + 1:]
    if edit == 2:
        return name[:i] + name[i] + name[i:]
    j = i + 1 if i + 1 < len(name) else i - 1
    a, b = min(i, j), max(i, j)
    return name[:a] + name[b] + name[a] + name[b + 1:]


def main():
    tool, data = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 19)
    with open("data/comuni.tsv", encoding="utf-8") as f:
        rows = [line.split("\t") for line in f.read().splitlines()[1:]]
    names = {r[1].lower() for r in rows}
    cases = []
    while len(cases) < count:
        r = rng.choice(rows)
        typo = misspell(r[1], rng)
        if typo.lower() != r[1].lower() and typo.lower() not in names:
            cases.append((typo, r[0]))
    run = subprocess.run([tool, "find", "--batch", "-d", data], input="\n".join(t for t, _ in cases) + "\n",
                         capture_output=True, text=True, check=True)
    lines = run.stdout.splitlines()
    header = lines[0].split("\t")
    status_at, istat_at = header.index("status"), header.index("istat")
    counts = {"found": 0, "first": 0, "among": 0, "wrong": 0, "nothing": 0}
    for (typo, istat), line in zip(cases, lines[1:]):
        f = line.split("\t")
        got = f[istat_at].split("|") if f[istat_at] else []
        if f[status_at] == "missing":
            counts["nothing"] += 1
        elif f[status_at] == "suggested" and got and got[0] == istat:
            counts["first"] += 1
        elif f[status_at] == "suggested" and istat in got:
            counts["among"] += 1
        elif f[status_at] != "suggested" and istat in got:
            counts["found"] += 1
        else:
            counts["wrong"] += 1
    n = len(cases)
    for k, v in counts.items():
        print(f"{k}\t{v}\t{100.0 * v / n:.1f} %")
    print(f"suggested first or found\t{counts['first'] + counts['found']}\t"
          f"{100.0 * (counts['first'] + counts['found']) / n:.1f} %")
    print(f"among the suggestions or found\t{counts['first'] + counts['among'] + counts['found']}\t"
          f"{100.0 * (counts['first'] + counts['among'] + counts['found']) / n:.1f} %")


if __name__ == "__main__":
    main()
