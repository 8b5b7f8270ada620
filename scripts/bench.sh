#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the benchmarks in Release mode and runs them properly (repetitions, medians), then
# prints Markdown tables. BENCH_ARGS replaces the Google Benchmark options (scripts/bench-ci.sh
# runs everything once, briefly); BENCH_FILTER picks benchmarks by regular expression.
# Exits non-zero when a build or a benchmark binary fails, or when Linvar's side of a
# comparison reports an error.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-bench}
mkdir -p "$build_dir"
# BENCH_PREBUILT=1 runs the benchmarks of a build that has them already (CI's normal build).
if [ "${BENCH_PREBUILT:-0}" != 1 ]; then
    BUILD_DIR=$build_dir "$root/scripts/setup.sh" -DCMAKE_BUILD_TYPE=Release \
        -DLINVAR_BUILD_BENCHMARKS=ON -DLINVAR_BUILD_TESTS=OFF > "$build_dir/setup.log" 2>&1 \
        || { cat "$build_dir/setup.log"; exit 1; }
fi

export QT_QPA_PLATFORM=offscreen
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
# Repetitions of different benchmarks are interleaved at random, so that a change in the
# machine's load spreads over all of them instead of favouring one side of a comparison.
args=${BENCH_ARGS:---benchmark_repetitions=7 --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true}
found=0
for bench in "$build_dir"/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    found=1
    name=$(basename "$bench")
    echo "running $name" >&2
    # shellcheck disable=SC2086
    if ! "$bench" $args ${BENCH_FILTER:+--benchmark_filter="$BENCH_FILTER"} \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json > "$results/$name.log" 2>&1; then
        cat "$results/$name.log" >&2
        echo "$name failed" >&2
        exit 1
    fi
done
[ "$found" -eq 1 ] || { echo "no benchmark binaries in $build_dir/bench" >&2; exit 1; }
python3 "$root/bench/report.py" "$results"/*.json
# The generation benchmark's comparison of Aztec symbol sizes, printed before its timings.
if grep -q '^density: ' "$results"/bench_generate.log 2>/dev/null; then
    printf '\n### Aztec symbol sizes, 1000 seeded contents of each kind\n\n'
    sed -n 's/^density: //p' "$results"/bench_generate.log | sed '1a|---|---|---|---|---|---|---|---|---|---|---|'
fi
