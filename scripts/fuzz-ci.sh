#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The fuzzing part of CI: every stored corpus input once, then each fuzz target for a short,
# fixed time (FUZZ_SECONDS, default 4: twenty targets). The mutations
# follow a fixed seed, so that a run repeats the last one and a failure is a change in the code,
# not luck; scripts/fuzz.sh without it explores anew.
set -euo pipefail
FUZZ_SEED=${FUZZ_SEED:-1} exec "$(dirname "${BASH_SOURCE[0]}")/fuzz.sh" "${FUZZ_SECONDS:-4}"
