#!/usr/bin/env bash
# The fuzzing part of CI: every stored corpus input once, then each fuzz target for a short,
# fixed time (FUZZ_SECONDS, default 15).
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/fuzz.sh" "${FUZZ_SECONDS:-15}"
