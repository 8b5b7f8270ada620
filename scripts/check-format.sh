#!/usr/bin/env bash
# Checks every C++ file of the repository against .clang-format without changing it: lists the
# files clang-format would change, with its diagnostics, and exits non-zero if there is one.
# CLANG_FORMAT names the binary (default clang-format).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" > /dev/null || { echo "$clang_format not found (Debian: clang-format)" >&2; exit 2; }

cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
differ=()
for file in "${files[@]}"; do
    if ! "$clang_format" --style=file --dry-run --Werror "$file" > /dev/null 2>&1; then
        differ+=("$file")
        "$clang_format" --style=file --dry-run "$file" 2>&1 | head -n 20 || true
    fi
done
if [ ${#differ[@]} -ne 0 ]; then
    echo "${#differ[@]} of ${#files[@]} files differ from .clang-format: ${differ[*]}"
    exit 1
fi
echo "All ${#files[@]} C++ files match .clang-format."
