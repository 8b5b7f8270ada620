#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Whole-process times of the linvar tool against zint and zbarimg, with hyperfine: encoding a
# symbol without text to PNG and to SVG, and scanning a small PNG. LINVAR is the tool to time
# (default: build/tools/linvar/linvar); RUNS the runs of each command (default 50). Prints
# hyperfine's Markdown tables.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linvar=${LINVAR:-$root/build/tools/linvar/linvar}
runs=${RUNS:-50}
for tool in hyperfine zint zbarimg "$linvar"; do
    command -v "$tool" > /dev/null || { echo "bench-tool: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
content=LINVAR12345
# The PNG to scan: a Code 128 symbol of a few hundred pixels.
zint --barcode=20 --notext --scale=2 --output="$work/scan.png" --data="$content" > /dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bench() {
    hyperfine -N --warmup 5 --runs "$runs" --style none --export-markdown "$work/table.md" "$@" > /dev/null
    cat "$work/table.md"
    echo
}
echo "### Encode Code 128 to PNG"
bench -n linvar "$linvar encode --type code128 -o $work/l.png $content" \
    -n zint "zint --barcode=20 --notext --output=$work/z.png --data=$content"
echo "### Encode Code 128 to SVG"
bench -n linvar "$linvar encode --type code128 -o $work/l.svg $content" \
    -n zint "zint --barcode=20 --notext --output=$work/z.svg --data=$content"
echo "### Encode QR Code to PNG"
bench -n linvar "$linvar encode --type qr -o $work/q.png $content" \
    -n zint "zint --barcode=58 --output=$work/zq.png --data=$content"
echo "### Scan a small PNG"
bench -n linvar "$linvar scan $work/scan.png" -n zbarimg "zbarimg -q $work/scan.png"
