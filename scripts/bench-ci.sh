#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The benchmark part of CI: builds the benchmarks and runs each once, briefly, so that they
# cannot rot. Timings from this run mean nothing; scripts/bench.sh measures properly.
set -euo pipefail
# One scene per symbology and condition in the detection benchmark.
export LINVAR_DETECT_FRAMES=${LINVAR_DETECT_FRAMES:-1}
# A small batch for the still-image scaling benchmark.
export LINVAR_IMAGESCAN_PHOTOS=${LINVAR_IMAGESCAN_PHOTOS:-16}
# zxing-cpp 1.4's PDF417 decoder reads freed memory on some of the turned PDF417 scenes and at
# times crashes on them (see the README); CI leaves PDF417 out of them, scripts/bench.sh keeps it.
export LINVAR_DETECT_LEAVE_OUT=${LINVAR_DETECT_LEAVE_OUT-PDF417}
BENCH_ARGS="--benchmark_min_time=0.001 --benchmark_repetitions=1" \
    exec "$(dirname "${BASH_SOURCE[0]}")/bench.sh" "$@"
