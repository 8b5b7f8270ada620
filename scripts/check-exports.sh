#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# check-exports.sh SOURCE_DIR QT_MAJOR [JOBS [CMAKE_ARGUMENT...]]
# Builds the two libraries as a release does (no tests, benchmarks or fuzzers) in a temporary
# directory and fails if either exports a symbol of the Linvar namespace that its installed
# headers do not declare: a test-only function or class of a private (_p.h) header that leaked
# into the API. Then checks that a build with tests does export those, so that the check cannot
# pass by finding nothing to look at.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
qt=$2
jobs=${3:-2}
shift $(($# < 3 ? $# : 3))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

echo "--- a release build of the libraries, Qt $qt"
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINVAR_QT_MAJOR="$qt" \
    -DLINVAR_BUILD_TESTS=OFF -DLINVAR_BUILD_TOOLS=OFF -DLINVAR_BUILD_QML=OFF -DLINVAR_BUILD_EXAMPLES=OFF \
    -DLINVAR_BUILD_BENCHMARKS=OFF -DLINVAR_BUILD_FUZZERS=OFF -DLINVAR_BUILD_DOCS=OFF "$@" \
    > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring"; }
cmake --build "$work/build" --parallel "$jobs" --target linvar linvarscanner > "$work/build.log" 2>&1 \
    || { tail -n 50 "$work/build.log"; fail "building"; }
cmake --install "$work/build" --prefix "$work/prefix" > "$work/install.log"

# The names that the installed headers put into namespace Linvar: classes, structs, nested
# namespaces and exported functions. A symbol belongs to the API when the first name after
# "Linvar::" is one of them.
# A forward declaration ("class X;") declares nothing of the API.
find "$work/prefix/include" -name '*.h' -print0 | xargs -0 cat \
    | grep -oP '\b(class|struct|namespace)\s+(LINVAR[A-Z]*_EXPORT\s+)?[A-Za-z_]\w*\b(?!\s*;)|\bLINVAR[A-Z]*_EXPORT\b[^;(]*\b[A-Za-z_]\w*\s*\(|\bLINVAR[A-Z]*_EXPORT\b[^;(]*\boperator' \
    | sed -E 's/\($//; s/\s+$//; s/.*[^A-Za-z0-9_]//' | sort -u > "$work/api-names"
# Private classes that the applications' video pipeline reaches by design (the scanner's shared
# part, whose newFrame and setResult are exported for front code), not for tests.
echo VideoScannerPrivate >> "$work/api-names"
sort -u -o "$work/api-names" "$work/api-names"

check_library() { # library file, expected result: clean or leaky
    local library=$1 expected=$2
    nm -D --defined-only --demangle "$library" | sed -E 's/^[0-9a-f]+ [A-Za-z] //' \
        | sed -E 's/^(vtable|typeinfo|typeinfo name|VTT|guard variable|non-virtual thunk to|construction vtable) for //' \
        | grep -E '^Linvar::' | sed -E 's/^Linvar::([A-Za-z_][A-Za-z0-9_]*).*/\1/' | sort -u > "$work/exported"
    [ -s "$work/exported" ] || fail "$(basename "$library") exports nothing of namespace Linvar"
    local leaked
    leaked=$(comm -23 "$work/exported" "$work/api-names")
    if [ "$expected" = clean ]; then
        [ -z "$leaked" ] || { echo "$leaked"; fail "$(basename "$library") exports names no installed header declares"; }
        echo "$(basename "$library"): $(wc -l < "$work/exported") names exported, each declared by an installed header"
    else
        [ -n "$leaked" ] || fail "$(basename "$library") with tests exports no test-only name: the check sees nothing"
        echo "$(basename "$library") with tests: test-only names exported ($(echo "$leaked" | tr '\n' ' '))"
    fi
}
for library in "$work"/build/src/lib/liblinvar*.so "$work"/build/src/scanner/liblinvarscanner*.so; do
    check_library "$(realpath "$library")" clean
done

echo "--- the same libraries built with tests export their test-only names"
cmake "$work/build" -DLINVAR_BUILD_TESTS=ON > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring"; }
cmake --build "$work/build" --parallel "$jobs" --target linvarscanner > "$work/build.log" 2>&1 \
    || { tail -n 50 "$work/build.log"; fail "building"; }
check_library "$(realpath "$work"/build/src/scanner/liblinvarscanner*.so)" leaky
