#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The benchmark part of CI: builds the benchmarks (or, with BENCH_PREBUILT=1, takes those of
# BUILD_DIR as built) and runs each once, briefly, so that they cannot rot. Timings from this
# run mean nothing; scripts/bench.sh measures properly.
set -euo pipefail
# One scene per symbology and condition in the detection benchmark.
export LINVAR_DETECT_FRAMES=${LINVAR_DETECT_FRAMES:-1}
# The Aztec size comparison of the generation benchmark takes seconds; scripts/bench.sh runs it.
export LINVAR_AZTEC_DENSITY=${LINVAR_AZTEC_DENSITY:-0}
# A small batch for the still-image scaling benchmark.
export LINVAR_IMAGESCAN_PHOTOS=${LINVAR_IMAGESCAN_PHOTOS:-16}
BENCH_ARGS="--benchmark_min_time=0.001 --benchmark_repetitions=1" \
    exec "$(dirname "${BASH_SOURCE[0]}")/bench.sh" "$@"
