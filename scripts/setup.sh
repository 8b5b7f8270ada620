#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the Debian packages the project needs (only those missing), then (unless
# SETUP_PACKAGES_ONLY is set) configures and builds into BUILD_DIR (default: build) with JOBS
# parallel jobs (default: all processors).
# Extra arguments go to CMake's configure step; TARGET (default: all) is what gets built. Each
# step starts with a line "setup: ...".
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

install_packages() {
    local wanted missing=()
    wanted=$(grep -v '^\s*#' "$root/scripts/packages.txt" | grep -v '^\s*$')
    for package in $wanted; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "setup: every Debian package is installed"
        return 0
    fi

    echo "setup: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    # Package lists may be stale or absent on a new machine: update only when installing fails.
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" \
        || { "${sudo[@]}" apt-get update -q && "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; }
}

install_packages
[ -z "${SETUP_PACKAGES_ONLY:-}" ] || exit 0
# Offline machines keep zxing-cpp's pinned release beside the checkout: CMake takes it from there
# when it builds zxing-cpp itself (no system zxing-cpp 2.3 or newer).
zxing=()
if [ -f "$root/../shared/deps/zxing-cpp-3.1.1.tar.gz" ] && [ ! -f "$build_dir/CMakeCache.txt" ]; then
    echo "setup: zxing-cpp 3.1.1 from ../shared/deps, in case no system zxing-cpp 2.3 or newer is found"
    zxing=("-DFETCHCONTENT_SOURCE_DIR_ZXING=$("$root/scripts/zxing.sh" --unpack 3.1.1 "$build_dir/_zxing-source")")
fi
generator=()
[ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
echo "setup: configuring $build_dir${*:+ with $*}"
cmake -S "$root" -B "$build_dir" "${generator[@]}" "${zxing[@]}" "$@"
echo "setup: building ${TARGET:-everything} in $build_dir"
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" ${TARGET:+--target "$TARGET"}
