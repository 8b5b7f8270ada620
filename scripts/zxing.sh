#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# zxing.sh VERSION PREFIX
# Builds the zxing-cpp release VERSION (3.1.1 or 2.3.0) from the source archive kept beside the
# checkout (../shared/deps, or LINVAR_DEPS_DIR; checked against its SHA-256) and installs it
# into PREFIX as a static, position-independent library, the way Linvar bundles it, for builds
# that share one copy (CMAKE_PREFIX_PATH=PREFIX). Does nothing when PREFIX holds that version
# already.
# zxing.sh --unpack VERSION DIR
# Only unpacks the checked archive under DIR and prints the source directory, for
# -DFETCHCONTENT_SOURCE_DIR_ZXING=...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
unpack_only=false
if [ "${1:-}" = "--unpack" ]; then
    unpack_only=true
    shift
fi
version=$1
prefix=$2
deps=${LINVAR_DEPS_DIR:-$root/../shared/deps}

case $version in
3.1.1) sha256=b5a1698f069e9ea6f1704ea8ce95eae3edc53d7ab66d36b0883e9e20e994f040 ;;
2.3.0) sha256=78ff042fd5a7cdebe11cb4889e1a85ee7316f99bf312200b7ae792af312d0702 ;;
*)
    echo "zxing: no pinned archive for version '$version' (3.1.1 or 2.3.0)" >&2
    exit 2
    ;;
esac

archive=$deps/zxing-cpp-$version.tar.gz
if $unpack_only; then
    if [ ! -d "$prefix/zxing-cpp-$version" ]; then
        echo "$sha256  $archive" | sha256sum --check --quiet - >&2
        mkdir -p "$prefix"
        tar -xzf "$archive" -C "$prefix"
    fi
    echo "$prefix/zxing-cpp-$version"
    exit 0
fi
work=$prefix.work
source_dir=$work/zxing-cpp-$version
if [ -f "$prefix/.linvar-zxing-$version" ]; then
    echo "zxing: $version already built in $(basename "$prefix")" >&2
    echo "$source_dir"
    exit 0
fi
if [ ! -f "$archive" ]; then
    echo "zxing: $archive is missing" >&2
    exit 2
fi
echo "zxing: building $version from $(basename "$archive")" >&2
echo "$sha256  $archive" | sha256sum --check --quiet - >&2
rm -rf "$work" "$prefix"
mkdir -p "$work"
tar -xzf "$archive" -C "$work"
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DZXING_WRITERS=OLD -DZXING_EXAMPLES=OFF -DZXING_C_API=OFF -DZXING_DEPENDENCIES=LOCAL \
    -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib >&2
cmake --build "$work/build" --parallel "${JOBS:-$(nproc)}" >&2
cmake --install "$work/build" >&2
# The PDF417 writer's own class takes columns, rows and compact mode; zxing-cpp does not install
# its header, which depends only on installed ones.
install -D -m 644 "$source_dir/core/src/pdf417/PDFWriter.h" "$prefix/include/ZXing/pdf417/PDFWriter.h"
rm -rf "$work/build"
touch "$prefix/.linvar-zxing-$version"
echo "$source_dir"
