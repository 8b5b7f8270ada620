#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Prints Markdown tables from Google Benchmark JSON files.

Benchmark names are Group/<row parts>/<method>; a counter <peer>_seconds is a peer's time per
iteration, measured in turns with the benchmark's own method. Rows of a group that were measured with the
same methods share a table: a column per method with its median time, and the ratio own/peer
for every pair of one of Linvar's methods (OWN) and one of the others. Benchmarks that
reported an error are listed after the tables; the exit status is 1 when one of them is
Linvar's own, since then Linvar made a wrong symbol or found the wrong content.
Benchmarks that count symbols read (counters <column>_reads) get tables of read rates instead,
and of misreads (counters <column>_misreads) when they count those.
With --baseline FILE... -- (results of an earlier build; the files to report follow "--"), every ratio
gets a second column, "before", with the same ratio from the baseline where it has both times.
"""
import json
import re
import sys
from collections import OrderedDict

# Linvar's side of every comparison: the generator (and Aztec's optimal encoding), the scanner's worker, the whole scanner,
# the filter's run() on the video pipeline's thread and the copy it makes of OpenGL frames.
# "reads" is the detection benchmark, which reports an error when its own checks fail.
OWN = ("linvar", "optimal", "worker", "scanner", "run", "copy", "reads")

PEER_SUFFIX = "_seconds"

# Counters <column>_reads are the share of symbols read, in per cent; <column>/<method>_reads
# split a column by method. Such benchmarks count rather than time, and get tables of their own.
READS_SUFFIX = "_reads"
# Counters <column>_misreads count results that were none of the symbols shown.
MISREADS_SUFFIX = "_misreads"
SHOWN = "symbols_shown"

SETTINGS = re.compile(r"(/(iterations|repeats|min_time|threads):[^/]*|/real_time|/manual_time)+$")


def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    if ns >= 10:
        return f"{ns:.0f} ns"
    return f"{ns:.1f} ns"


def fmt_cell(method, ns):
    # A frame through the whole scanner also reads as frames per second.
    if method == "scanner":
        return f"{fmt_time(ns)} ({1e9 / ns:.0f}/s)"
    return fmt_time(ns)


def load(paths):
    groups = OrderedDict()
    reads = OrderedDict()
    errors = []
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            # Without what Google Benchmark appends for fixed iterations and other timers.
            name = SETTINGS.sub("", b.get("run_name", b["name"]))
            parts = name.split("/")
            if b.get("error_occurred"):
                errors.append((name, parts[-1], b.get("error_message", "")))
                continue
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if any(key.endswith(READS_SUFFIX) for key in b):
                rows = reads.setdefault(parts[0], {})
                rows[" ".join(parts[1:-1])] = (b.get("family_index", len(rows)), b)
                continue
            if len(parts) < 3:
                continue
            group, row, method = parts[0], " ".join(parts[1:-1]), parts[-1]
            ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            cells = groups.setdefault(group, OrderedDict()).setdefault(row, OrderedDict())
            cells[method] = ns
            # A peer timed in turns with this benchmark (counter <peer>_seconds).
            for key, value in b.items():
                if key.endswith(PEER_SUFFIX) and isinstance(value, (int, float)):
                    cells[key[: -len(PEER_SUFFIX)]] = value * 1e9
    return groups, reads, errors


def row_key(row):
    # Frame sizes such as 640x480 sort by number, the rest by text.
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", row)]


def print_table(title, methods, rows, baseline=None):
    own = [m for m in methods if m in OWN]
    peers = [m for m in methods if m not in OWN]
    pairs = [(o, p) for o in own for p in peers]
    print(f"\n### {title}\n")
    header = ["case"] + methods
    for o, p in pairs:
        header += [f"{o}/{p}"] + ([f"{o}/{p} before"] if baseline is not None else [])
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row, cells in rows:
        line = [row] + [fmt_cell(m, cells[m]) for m in methods]
        before = (baseline or {}).get(row, {})
        for o, p in pairs:
            line.append(f"{cells[o] / cells[p]:.2f}")
            if baseline is not None:
                line.append(f"{before[o] / before[p]:.2f}" if o in before and p in before else "–")
        print("| " + " | ".join(line) + " |")


def print_reads(group, rows):
    """Two tables of read rates: one column a counter <column>_reads, and one column a
    <column>/<method>_reads counter with the methods side by side."""
    ordered = [(row, b) for row, (_, b) in sorted(rows.items(), key=lambda item: item[1][0])]
    whole, split = [], OrderedDict()
    for _, b in ordered:
        for key in b:
            if not key.endswith(READS_SUFFIX):
                continue
            name = key[: -len(READS_SUFFIX)]
            if "/" in name:
                column, method = name.split("/", 1)
                methods = split.setdefault(column, [])
                if method not in methods:
                    methods.append(method)
            elif name not in whole:
                whole.append(name)

    # Counts of one frame before those over many ("worker" before "worker held 30").
    whole.sort(key=lambda name: len(name.split()))

    def pct(b, key):
        return f"{b[key]:.0f} %" if key in b else "–"

    if whole:
        print(f"\n### {group}: symbols read\n")
        header = ["case"] + whole + (["symbols"] if any(SHOWN in b for _, b in ordered) else [])
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row, b in ordered:
            line = [row] + [pct(b, name + READS_SUFFIX) for name in whole]
            if SHOWN in b:
                line.append(f"{b[SHOWN]:.0f}")
            print("| " + " | ".join(line) + " |")
    if split:
        methods = next(iter(split.values()))
        print(f"\n### {group}: read by {' / '.join(methods)}\n")
        header = ["case"] + list(split)
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row, b in ordered:
            cells = [" / ".join(pct(b, f"{column}/{m}{READS_SUFFIX}") for m in split[column]) for column in split]
            print("| " + " | ".join([row] + cells) + " |")
    misread = [name for name in whole if any(name + MISREADS_SUFFIX in b for _, b in ordered)]
    if misread:
        print(f"\n### {group}: misreads (results that were none of the symbols shown)\n")
        header = ["case"] + misread
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row, b in ordered:
            line = [row] + [f"{b[name + MISREADS_SUFFIX]:.0f}" if name + MISREADS_SUFFIX in b else "–" for name in misread]
            print("| " + " | ".join(line) + " |")


def main(args):
    paths, baseline_paths = list(args), []
    if "--baseline" in paths:
        at = paths.index("--baseline")
        # The baseline's files run up to the next option or to the files to report, which
        # follow a "--".
        rest = paths[at + 1 :]
        end = rest.index("--") if "--" in rest else len(rest)
        baseline_paths, paths = rest[:end], paths[:at] + rest[end + 1 :]
    groups, reads, errors = load(paths)
    baseline = load(baseline_paths)[0] if baseline_paths else None
    for group, rows in reads.items():
        print_reads(group, rows)
    for group, rows in groups.items():
        # Runs may come in any order (random interleaving): rows are sorted by name, and the
        # methods of a table put Linvar's first, then the others as registered.
        seen = []
        for cells in rows.values():
            seen += [m for m in cells if m not in seen]
        order = sorted(seen, key=lambda m: (OWN.index(m) if m in OWN else len(OWN), seen.index(m)))
        tables = OrderedDict()
        for row in sorted(rows, key=row_key):
            cells = rows[row]
            methods = tuple(m for m in order if m in cells)
            tables.setdefault(methods, []).append((row, cells))
        for methods, table_rows in tables.items():
            print_table(f"{group}: {', '.join(methods)}", list(methods), table_rows,
                        None if baseline is None else baseline.get(group, {}))

    own_failed = False
    if errors:
        print("\n### Errors\n")
        for name, method, message in OrderedDict((e[0], e) for e in errors).values():
            print(f"- {name}: {message}")
            own_failed = own_failed or method in OWN
    return 1 if own_failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
