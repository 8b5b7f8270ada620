#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Sets everything up, builds, and encodes an example symbol with the linvar tool, saying what
# it does at each step.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
out=${1:-$root/linvar-example.png}
mkdir -p "$build_dir"

echo "Setting up and building in $build_dir; the whole output goes to $build_dir/setup.log"
"$root/scripts/setup.sh" 2>&1 | tee "$build_dir/setup.log" | grep --line-buffered '^setup: ' \
    || { cat "$build_dir/setup.log"; exit 1; }
echo "Encoding \"HELLO LINVAR\" as Code 39 with $build_dir/tools/linvar/linvar"
"$build_dir/tools/linvar/linvar" encode --type code39 --scale 3 -o "$out" "HELLO LINVAR" > /dev/null
echo "The symbol is in $out"
