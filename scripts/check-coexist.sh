#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# check-coexist.sh QT5_BUILD_DIR
# Installs a Qt 5 build into a new prefix and builds and runs a program that links Debian's
# zxing-cpp 1.4 beside it (tests/install/coexist).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$1" --prefix "$work/prefix" > "$work/install.log"
# Only the prefix: a zxing-cpp on CMAKE_PREFIX_PATH would hide Debian's from pkg-config.
env -u CMAKE_PREFIX_PATH cmake -S "$root/tests/install/coexist" -B "$work/build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log" \
    || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
LD_LIBRARY_PATH=$work/prefix/lib "$work/build/coexist"
