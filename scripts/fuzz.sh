#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each one: first every stored input of fuzz/corpus/<target> once, as regression inputs, then
# fuzzing for SECONDS, starting from that corpus.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]     SECONDS defaults to 60, the targets to all
#
# BUILD_DIR (default build-fuzz) is the build directory, FUZZ_JOBS (default: the number of
# cores) how many targets run at once, FUZZ_WORK (default BUILD_DIR/fuzz-work) where the new
# corpus entries, the logs and any crash reproducers go, FUZZ_SEED (default: a new one each
# run) the seed of libFuzzer's mutations. Exits non-zero when any target fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build_dir=${BUILD_DIR:-$root/build-fuzz}
work=${FUZZ_WORK:-$build_dir/fuzz-work}
jobs=${FUZZ_JOBS:-$(nproc)}

mkdir -p "$build_dir"
# Line tables are enough for a fault's stack trace.
CC=clang CXX=clang++ BUILD_DIR=$build_dir "$root/scripts/setup.sh" -DLINVAR_BUILD_FUZZERS=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DLINVAR_BUILD_TESTS=OFF -DLINVAR_BUILD_TOOLS=OFF -DLINVAR_BUILD_QML=OFF -Wno-dev \
    > "$build_dir/fuzz-setup.log" 2>&1 || { tail -n 60 "$build_dir/fuzz-setup.log"; exit 1; }

targets=("$@")
[ ${#targets[@]} -ne 0 ] || mapfile -t targets < "$build_dir/fuzz/fuzzers.txt"

run_target() { # target; prints one line and fails when the target found a fault
    local target=$1
    local exe=$build_dir/fuzz/fuzz_$target corpus=$root/fuzz/corpus/$target dir=$work/$target
    mkdir -p "$dir/corpus" "$dir/crashes"
    local stored=()
    [ -d "$corpus" ] && mapfile -t stored < <(find "$corpus" -type f | sort)
    if [ ${#stored[@]} -ne 0 ] && ! "$exe" "${stored[@]}" > "$dir/regression.log" 2>&1; then
        echo "$target: FAILED on a stored input ($dir/regression.log)"
        tail -n 40 "$dir/regression.log"
        return 1
    fi
    local status=0
    "$exe" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 ${FUZZ_SEED:+-seed="$FUZZ_SEED"} \
        -artifact_prefix="$dir/crashes/" "$dir/corpus" ${stored[@]:+"$corpus"} \
        > "$dir/fuzz.log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log")
    if [ $status -ne 0 ]; then
        echo "$target: FAILED after ${runs:-?} executions; reproducer in $dir/crashes ($dir/fuzz.log)"
        grep -m 1 -A 30 -E 'ERROR: |runtime error|property failed|deadly signal' "$dir/fuzz.log" || tail -n 40 "$dir/fuzz.log"
        return 1
    fi
    echo "$target: ${#stored[@]} stored inputs passed, $runs executions in ${seconds}s, no fault"
}
export -f run_target
export build_dir root seconds work
export QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}'
