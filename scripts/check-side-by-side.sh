#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# check-side-by-side.sh QT5_BUILD_DIR QT6_BUILD_DIR
# Installs a Qt 5 build and then a Qt 6 build into one new prefix and fails if the two install
# manifests share a file, that is, if one install overwrote a file of the other. Then runs both
# tools from that prefix with a clean environment.
set -euo pipefail
qt5_build=$1
qt6_build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

install_into_prefix() { # build dir, name
    cmake --install "$1" --prefix "$prefix" > "$work/$2.log"
    sed "s|^$prefix/||" "$1/install_manifest.txt" | sort > "$work/$2.manifest"
    echo "$2: $(wc -l < "$work/$2.manifest") files"
}
install_into_prefix "$qt5_build" qt5
install_into_prefix "$qt6_build" qt6

shared=$(comm -12 "$work/qt5.manifest" "$work/qt6.manifest")
if [ -n "$shared" ]; then
    echo "FAIL: files that both installs write:"
    echo "$shared"
    exit 1
fi
echo "no file is installed by both"

for tool in linvar linvar-qt6; do
    env -i "$prefix/bin/$tool" --version
done
