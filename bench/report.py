#!/usr/bin/env python3
"""Prints one Markdown table per benchmark group from Google Benchmark JSON files.

Benchmark names are Group/<row parts>/<library>; the table has a row per <row parts>, a column
per library with its median time, and the ratio linvar/peer for every peer.
"""
import json
import sys
from collections import OrderedDict


def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.0f} ns"


def main(paths):
    groups = OrderedDict()
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            parts = name.split("/")
            if len(parts) < 3:
                continue
            group, row, library = parts[0], " ".join(parts[1:-1]), parts[-1]
            ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            groups.setdefault(group, OrderedDict()).setdefault(row, OrderedDict())[library] = ns

    for group, rows in groups.items():
        libraries = []
        for cells in rows.values():
            for library in cells:
                if library not in libraries:
                    libraries.append(library)
        own = libraries[0]
        peers = libraries[1:]
        print(f"\n### {group}\n")
        header = ["case"] + libraries + [f"{own}/{p}" for p in peers]
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row, cells in rows.items():
            line = [row] + [fmt_time(cells[l]) if l in cells else "—" for l in libraries]
            for p in peers:
                ok = own in cells and p in cells
                line.append(f"{cells[own] / cells[p]:.2f}" if ok else "—")
            print("| " + " | ".join(line) + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
