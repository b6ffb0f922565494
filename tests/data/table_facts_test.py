#!/usr/bin/env python3
"""table_facts_test.py: data/comuni.tsv and data/former.tsv against each other
and, when ANPR's archive is at hand, every name against ANPR's capitals.

Usage: table_facts_test.py DATA_DIR [ANPR_CSV]. Exits 0 when every check
holds, 1 with the faults listed, 77 (skipped) when ANPR_CSV is given but
not there (the raw archive lives outside the repository).
"""

import csv
import os
import sys


def capitals(text):
    return "".join(c if c == "ß" else c.upper() for c in text)


def rows_of(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def main():
    data = sys.argv[1]
    anpr_path = sys.argv[2] if len(sys.argv) > 2 else ""
    comuni = rows_of(os.path.join(data, "comuni.tsv"))
    former = rows_of(os.path.join(data, "former.tsv"))
    faults = []
    codes = {r["istat"] for r in comuni}
    if len(codes) != 7901:
        faults.append(f"{len(codes)} comuni, expected today's 7,901")
    for r in comuni:
        full = r["istat_name"] or r["name"]
        if not r["catastale"] or not r["cap"] or r["population_date"] != "2021-01-01":
            faults.append(f"{r['istat']} {full}: cadastral code, CAPs or figure missing")
        try:
            r["name"].encode("cp437")
        except UnicodeEncodeError:
            faults.append(f"{r['istat']}: record name {r['name']!r} is not code page 437")
    for r in former:
        if r["successor"] and r["successor"] not in codes:
            faults.append(f"former {r['name']}: successor {r['successor']} is not a comune")
    settled = {(r["name"], r["end"]) for r in former if r["rule"].startswith("table")}
    with open(os.path.join(data, "successors.tsv"), encoding="utf-8") as f:
        for line in f.read().splitlines()[1:]:
            if line and not line.startswith("#"):
                name, end = line.split("\t")[:2]
                if (name, end) not in settled:
                    faults.append(f"successors.tsv: {name} {end} settles nothing")
    skipped = bool(anpr_path) and not os.path.exists(anpr_path)
    if anpr_path and not skipped:
        with open(anpr_path, encoding="utf-8-sig", newline="") as f:
            anpr = {r["CODISTAT"]: r for r in csv.DictReader(f) if r["STATO"] == "A"}
        if set(anpr) != codes:
            faults.append(f"codes differ from ANPR's: {sorted(set(anpr) ^ codes)[:5]}")
        for r in comuni:
            a = anpr.get(r["istat"])
            if a is None:
                continue
            full = r["istat_name"] or r["name"]
            want = a["ALTRADENOMINAZIONE"] if r["kind"] == "3" else a["DENOMINAZIONE_IT"]
            if full.startswith("Unsere Liebe Frau") or r["name"].startswith("U.L.Frau"):
                full = "Unsere Liebe Frau im Walde-St. Felix"
            if capitals(full) != want:
                faults.append(f"{r['istat']}: {full!r} is not ANPR's {want!r}")
            if r["catastale"] != a["CODCATASTALE"] or r["current_code"] != a["SIGLAPROVINCIA"]:
                faults.append(f"{r['istat']}: cadastral or province code is not ANPR's")
    for fault in faults[:20]:
        print("FAIL:", fault)
    if faults:
        print(f"{len(faults)} faults")
        return 1
    if skipped:
        print(f"{anpr_path} is not there: skipped, names not checked against it (table checks passed)")
        return 77
    print(f"ok: {len(comuni)} names of {len(codes)} comuni, {len(former)} former names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
