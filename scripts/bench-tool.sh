#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Whole-process times of the linvar tool against zint and zbarimg, with hyperfine: encoding a
# symbol without text to PNG and to SVG, and scanning a small PNG. LINVAR is the tool to time
# (default: build/tools/linvar/linvar); BEFORE, when set, another build of it timed in the same
# rounds (the tool before a change); RUNS the runs of each command (default 60), split into
# ROUNDS rounds (default 6) in which the commands take turns in a rotating order, so that a
# change in the machine's load falls on all of them alike. Prints a Markdown table a job: each
# command's median and fastest run and its CPU time (user + system, the median of the rounds'
# means), against the peer's (the last command). Beside them the floor: a bare Qt program that
# writes the same PNG (bench/barepngwriter.cpp, with Qt Gui and with Qt Core alone, built here
# against the Qt the tool runs on). Then the peak memory (/usr/bin/time -v) of scanning a SIDE x
# SIDE grey PNG (default 8000), beside the bare zxing-cpp reader on the same grey buffer
# (bench/barereadermemory.cpp, built here against the zxing-cpp that pkg-config finds, in
# CMAKE_PREFIX_PATH's lib/pkgconfig first).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linvar=${LINVAR:-$root/build/tools/linvar/linvar}
before=${BEFORE:-}
runs=${RUNS:-60}
rounds=${ROUNDS:-6}
for tool in hyperfine zint zbarimg python3 c++ pkg-config /usr/bin/time "$linvar" ${before:+"$before"}; do
    command -v "$tool" > /dev/null || { echo "bench-tool: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
content=LINVAR12345
# The PNG to scan: a Code 128 symbol of a few hundred pixels.
zint --barcode=20 --notext --scale=2 --output="$work/scan.png" --data="$content" > /dev/null

qt=$("$linvar" --version | sed -n 's/^built with Qt \([0-9]*\)\..*/\1/p')
# shellcheck disable=SC2046
c++ -std=c++17 -O2 -fPIC "$root/bench/barepngwriter.cpp" -o "$work/bare-gui" $(pkg-config --cflags --libs "Qt${qt}Gui")
# shellcheck disable=SC2046
c++ -std=c++17 -O2 -fPIC -DBARE_CORE_ONLY "$root/bench/barepngwriter.cpp" -o "$work/bare-core" \
    $(pkg-config --cflags --libs "Qt${qt}Core")

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
echo "Machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; Qt $qt"
echo
# bench NAME COMMAND [NAME COMMAND]...: the table of one job, the last command the peer.
bench() {
    local names=() commands=() round i j order
    while [ $# -gt 0 ]; do
        names+=("$1")
        commands+=("$2")
        # The same command of the build before, beside it.
        if [ -n "$before" ] && [[ $2 == "$linvar "* ]]; then
            names+=("$1 (before)")
            commands+=("$before ${2#"$linvar "}")
        fi
        shift 2
    done
    local per_round=$(((runs + rounds - 1) / rounds))
    for ((round = 0; round < rounds; ++round)); do
        order=()
        for ((i = 0; i < ${#names[@]}; ++i)); do
            j=$(((i + round) % ${#names[@]}))
            order+=(-n "${names[j]}" "${commands[j]}")
        done
        # hyperfine's advice on outliers would fill the report; its errors still show.
        hyperfine -N --warmup 2 --runs "$per_round" --style none --export-json "$work/round$round.json" \
            "${order[@]}" > /dev/null 2> "$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; exit 1; }
    done
    python3 - "${names[-1]}" "$work"/round*.json <<'PYTHON'
import json, statistics, sys
peer, times, cpu = sys.argv[1], {}, {}
for name in sys.argv[2:]:
    for r in json.load(open(name))['results']:
        if r['command'] not in times:
            times[r['command']], cpu[r['command']] = [], []
        times[r['command']] += r['times']
        cpu[r['command']].append(r['user'] + r['system'])
# The commands in the order given: the first round's.
order = [r['command'] for r in json.load(open(sorted(sys.argv[2:])[0]))['results']]
wall = {c: statistics.median(t) for c, t in times.items()}
work = {c: statistics.median(t) for c, t in cpu.items()}
print('| Command | Runs | Median [ms] | Fastest [ms] | CPU [ms] | Median against the peer | CPU against the peer |')
print('|:---|---:|---:|---:|---:|---:|---:|')
for c in order:
    print('| %s | %d | %.1f | %.1f | %.1f | %.2f | %.2f |' % (c, len(times[c]), wall[c] * 1e3, min(times[c]) * 1e3,
                                                      work[c] * 1e3, wall[c] / wall[peer], work[c] / work[peer]))
PYTHON
    rm -f "$work"/round*.json
    echo
}
echo "### Encode Code 128 to PNG"
bench linvar "$linvar encode --type code128 -o $work/l.png $content" \
    "bare Qt Gui PNG writer" "$work/bare-gui $work/b.png 352 50" \
    "bare Qt Core file writer" "$work/bare-core $work/b.raw 352 50" \
    zint "zint --barcode=20 --notext --output=$work/z.png --data=$content"
echo "### Encode Code 128 to SVG"
bench linvar "$linvar encode --type code128 -o $work/l.svg $content" \
    zint "zint --barcode=20 --notext --output=$work/z.svg --data=$content"
echo "### Encode QR Code to PNG"
bench linvar "$linvar encode --type qr -o $work/q.png $content" \
    zint "zint --barcode=58 --output=$work/zq.png --data=$content"
# scan --help loads the scan module and reads nothing; --help loads no module.
echo "### Scan a small PNG"
bench "linvar scan" "$linvar scan $work/scan.png" \
    "linvar scan --help" "$linvar scan --help" \
    "linvar --help" "$linvar --help" \
    zbarimg "zbarimg -q $work/scan.png"
echo "Load average $(cut -d' ' -f1-3 /proc/loadavg) at the end of the timings"
echo

side=${SIDE:-8000}
echo "### Peak memory of scanning a ${side}x${side} grey PNG"
"$linvar" encode --type qr --scale 8 -o "$work/symbol.png" "large grey" > /dev/null
# The symbol (a 1-bit PNG) pasted into a white grey image, written as an 8-bit grey PNG and as
# the raw grey bytes the bare reader reads.
python3 - "$work/symbol.png" "$work/large.png" "$work/large.grey" "$side" <<'PYTHON'
import struct, sys, zlib
def chunks(data):
    i = 8
    while i < len(data):
        n, = struct.unpack('>I', data[i:i + 4])
        yield data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n
idat, palette = b'', None
for kind, data in chunks(open(sys.argv[1], 'rb').read()):
    if kind == b'IHDR':
        w, h, depth, colour = struct.unpack('>IIBB', data[:10])
    elif kind == b'PLTE':
        palette = data
    elif kind == b'IDAT':
        idat += data
assert depth == 1 and colour == 3
raw, stride, rows, prev = zlib.decompress(idat), (w + 7) // 8, [], bytearray((w + 7) // 8)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a, b, c = (line[x - 1] if x else 0), prev[x], (prev[x - 1] if x else 0)
        p = a + b - c
        pred = [0, a, b, (a + b) // 2,
                a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c][f]
        line[x] = (line[x] + pred) & 255
    rows.append(bytes(line))
    prev = line
grey, side = [palette[0], palette[3]], int(sys.argv[4])
left, top = (side - w) // 2, (side - h) // 2
white, packed = b'\xff' * side, zlib.compressobj(6)
with open(sys.argv[3], 'wb') as plain:
    compressed = bytearray()
    for y in range(side):
        line = white
        if top <= y < top + h:
            r = rows[y - top]
            line = white[:left] + bytes(grey[(r[x >> 3] >> (7 - (x & 7))) & 1] for x in range(w)) + white[left + w:]
        plain.write(line)
        compressed += packed.compress(b'\x00' + line)
    compressed += packed.flush()
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
open(sys.argv[2], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0))
                              + chunk(b'IDAT', bytes(compressed)) + chunk(b'IEND', b''))
PYTHON
pkgconfig=
for prefix in ${CMAKE_PREFIX_PATH//:/ }; do pkgconfig+="$prefix/lib/pkgconfig:"; done
# shellcheck disable=SC2046
c++ -std=c++17 -O2 "$root/bench/barereadermemory.cpp" -o "$work/barereadermemory" \
    $(PKG_CONFIG_PATH="$pkgconfig${PKG_CONFIG_PATH:-}" pkg-config --cflags --libs zxing) -lpthread
peak() {
    /usr/bin/time -v "$@" 2>&1 > /dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}
grey_mb=$(awk -v side="$side" 'BEGIN { printf "%.0f", side * side / 1e6 }')
echo "| Process | Peak RSS (MB) | × the grey image (${grey_mb} MB) |"
echo "|:---|---:|---:|"
row() {
    local kb
    kb=$(peak "${@:2}")
    awk -v name="$1" -v kb="$kb" -v grey="$grey_mb" 'BEGIN { printf "| %s | %.0f | %.2f |\n", name, kb * 1.024e-3, kb * 1.024e-3 / grey }'
}
row "linvar scan" "$linvar" scan "$work/large.png"
row "bare reader, the plain look" "$work/barereadermemory" "$work/large.grey" "$side" "$side"
row "bare reader, the scanner's four looks" "$work/barereadermemory" "$work/large.grey" "$side" "$side" all
row "linvar scan of the symbol alone" "$linvar" scan "$work/symbol.png"
echo
