#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Checks every C++ file of the repository against .clang-format without changing it, listing the
# files clang-format would change with its diagnostics, and that every source file names its
# licence in an SPDX line near its top. Exits non-zero if a file fails either.
# CLANG_FORMAT names the binary (default clang-format).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" > /dev/null || { echo "$clang_format not found (Debian: clang-format)" >&2; exit 2; }

cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.qml' '*.qmltypes' '*.sh' '*.py' '*.cmake' '*.in' \
    '*.supp' '*CMakeLists.txt' '*qmldir' scripts/packages.txt)
unlicensed=()
for file in "${sources[@]}"; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: BSD-3-Clause' || unlicensed+=("$file")
done
if [ ${#unlicensed[@]} -ne 0 ]; then
    echo "${#unlicensed[@]} source files lack an SPDX line: ${unlicensed[*]}"
    exit 1
fi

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
