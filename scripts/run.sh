#!/usr/bin/env bash
# Sets everything up, builds, and encodes an example symbol with the linvar tool.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
mkdir -p "$build_dir"
"$root/scripts/setup.sh" > "$build_dir/setup.log" 2>&1 || { cat "$build_dir/setup.log"; exit 1; }

out=${1:-$root/linvar-example.png}
"$build_dir/tools/linvar/linvar" encode --type code39 --scale 3 -o "$out" "HELLO LINVAR"
echo "The symbol is in $out"
