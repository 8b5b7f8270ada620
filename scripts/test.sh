#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Sets everything up and runs the whole test suite: against Qt 5 a normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer and the scanner's tests under ThreadSanitizer;
# against Qt 6 a normal and a sanitizer build (the QML pipeline tests included); a check that the
# Qt 5 and Qt 6 builds install side by side, a short run of every fuzz target over its stored
# corpus, one brief run of every benchmark so that they cannot rot, the API reference (Doxygen,
# warnings as errors) and the code's format (.clang-format). Exits non-zero when any of them
# fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() { # name, ctest arguments...; configure arguments come from CONFIGURE
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== $name build"
    # Line tables are all a failure's stack trace needs; full debug information costs a third
    # more compile time.
    # shellcheck disable=SC2086
    BUILD_DIR="$root/build-ci/$name" "$root/scripts/setup.sh" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
        ${CONFIGURE:-} || status=$?
    if [ $status -eq 0 ]; then
        echo "=== $name tests"
        ctest --test-dir "$root/build-ci/$name" --output-on-failure --parallel "$jobs" "$@" || status=$?
    fi
    echo "=== $name: $((SECONDS - start)) s"
    return $status
}

# zxing-cpp, built once for every build below: 3.1.1 for the Qt 5 builds, 2.3.0 for the Qt 6 ones.
echo "=== zxing-cpp 3.1.1 and 2.3.0"
SETUP_PACKAGES_ONLY=1 "$root/scripts/setup.sh"
zxing3=$root/build-ci/zxing-3.1.1
zxing2=$root/build-ci/zxing-2.3.0
"$root/scripts/zxing.sh" 3.1.1 "$zxing3" > /dev/null
"$root/scripts/zxing.sh" 2.3.0 "$zxing2" > /dev/null
export CMAKE_PREFIX_PATH=$zxing3

failed=()
# The normal build has the benchmarks too, which run once, briefly, further down.
CONFIGURE="-DLINVAR_BUILD_BENCHMARKS=ON" run_suite normal || failed+=(normal)
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    CONFIGURE="-DLINVAR_SANITIZE=address,undefined" run_suite sanitize -LE install || failed+=(sanitize)
# Not the reading tests: they run on one thread, and how many frames a held symbol takes depends
# on our instrumented copies against the uninstrumented reader. Nor the still-image scanner's: its
# batches hand work over through Qt's thread pool, whose locks the sanitizer cannot see in an
# uninstrumented Qt.
# Only the scanner's tests run there, so the QML modules, the example and the tool stay unbuilt.
TSAN_OPTIONS=halt_on_error=1 \
    CONFIGURE="-DLINVAR_SANITIZE=thread -DLINVAR_BUILD_QML=OFF -DLINVAR_BUILD_EXAMPLES=OFF -DLINVAR_BUILD_TOOLS=OFF" \
    run_suite thread -L scanner -E 'tst_scanreading|tst_imagescanner' \
    || failed+=(thread)
# The Qt 6 builds read with 2.3.0; their tests read the Aztec symbols 2.x reads wrong with 3.1.1.
CMAKE_PREFIX_PATH=$zxing2 CONFIGURE="-DLINVAR_QT_MAJOR=6 -DLINVAR_TEST_ZXING3_PREFIX=$zxing3" run_suite qt6 \
    || failed+=(qt6)
CMAKE_PREFIX_PATH=$zxing2 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    CONFIGURE="-DLINVAR_QT_MAJOR=6 -DLINVAR_SANITIZE=address,undefined -DLINVAR_TEST_ZXING3_PREFIX=$zxing3" \
    run_suite qt6-sanitize -LE install || failed+=(qt6-sanitize)

echo "=== Qt 5 and Qt 6 installed side by side"
"$root/scripts/check-side-by-side.sh" "$root/build-ci/normal" "$root/build-ci/qt6" || failed+=(side-by-side)

echo "=== Linvar beside Debian's zxing-cpp 1.4 in one process"
"$root/scripts/check-coexist.sh" "$root/build-ci/normal" || failed+=(coexist)

echo "=== fuzz targets, short run"
BUILD_DIR="$root/build-ci/fuzz" "$root/scripts/fuzz-ci.sh" || failed+=(fuzz)
echo "=== benchmarks, one brief run"
BENCH_PREBUILT=1 BUILD_DIR="$root/build-ci/normal" "$root/scripts/bench-ci.sh" > /dev/null || failed+=(bench)

echo "=== API reference"
BUILD_DIR="$root/build-ci/docs" "$root/scripts/docs-ci.sh" || failed+=(docs)
echo "=== format"
"$root/scripts/check-format.sh" || failed+=(format)

echo "=== whole run: $SECONDS s; user and system time of the shell and of everything it ran:"
times
if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "All suites passed."
