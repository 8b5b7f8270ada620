#!/usr/bin/env bash
# check-install.sh BUILD_DIR CONSUMER_SOURCE_DIR
set -euo pipefail
build_dir=$1
consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log"
libdir=$(find "$work/prefix" -name liblinvar.so -printf '%h\n' | head -n 1)
test -n "$libdir" || { echo "liblinvar.so was not installed"; exit 1; }
export LD_LIBRARY_PATH=$libdir

# The scanner's installed headers are its API: they name nothing of the reader behind it.
scanner_headers=$work/prefix/include/LinvarScanner
if [ -d "$scanner_headers" ] && grep -rni zxing "$scanner_headers"; then
    echo "installed scanner headers name zxing-cpp"
    exit 1
fi

echo "--- find_package"
cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log" \
    || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake-build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/cmake-build/consumer"

echo "--- pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
modules=linvar
[ -f "$PKG_CONFIG_PATH/linvarscanner.pc" ] && modules="linvar linvarscanner"
# shellcheck disable=SC2046
c++ -std=c++17 -fPIC "$consumer/main.cpp" -o "$work/pc-consumer" $(pkg-config --cflags --libs $modules Qt5Core) \
    $( [ "$modules" = linvar ] || echo -DWITH_SCANNER )
"$work/pc-consumer"
