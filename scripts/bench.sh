#!/usr/bin/env bash
# Builds the benchmarks in Release mode and runs them properly (repetitions, medians), then
# prints a Markdown table per group. BENCH_ARGS adds Google Benchmark options; CI passes
# "--benchmark_min_time=0.001 --benchmark_repetitions=1" to check that they still run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-bench}
mkdir -p "$build_dir"
BUILD_DIR=$build_dir "$root/scripts/setup.sh" -DCMAKE_BUILD_TYPE=Release \
    -DLINVAR_BUILD_BENCHMARKS=ON -DLINVAR_BUILD_TESTS=OFF > "$build_dir/setup.log" 2>&1 \
    || { cat "$build_dir/setup.log"; exit 1; }

export QT_QPA_PLATFORM=offscreen
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
args=${BENCH_ARGS:---benchmark_repetitions=7 --benchmark_min_time=0.2}
for bench in "$build_dir"/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    name=$(basename "$bench")
    echo "running $name" >&2
    # shellcheck disable=SC2086
    "$bench" $args --benchmark_out="$results/$name.json" --benchmark_out_format=json > /dev/null 2>&1
done
python3 "$root/bench/report.py" "$results"/*.json
