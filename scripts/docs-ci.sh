#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The API reference part of CI: runs Doxygen over the installed headers (target docs) and fails
# on any warning, printing them. BUILD_DIR (default build-docs) is the build directory; the
# libraries themselves are not built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-docs}
mkdir -p "$build_dir"
if ! TARGET=docs BUILD_DIR=$build_dir "$root/scripts/setup.sh" -DLINVAR_BUILD_DOCS=ON \
    -DLINVAR_BUILD_TESTS=OFF -DLINVAR_BUILD_TOOLS=OFF -DLINVAR_BUILD_QML=OFF \
    > "$build_dir/docs.log" 2>&1; then
    if [ -s "$build_dir/docs/warnings.log" ]; then
        echo "Doxygen warnings: $(wc -l < "$build_dir/docs/warnings.log") lines"
        cat "$build_dir/docs/warnings.log"
    else
        tail -n 40 "$build_dir/docs.log"
    fi
    exit 1
fi
echo "API reference in $build_dir/docs/html"
