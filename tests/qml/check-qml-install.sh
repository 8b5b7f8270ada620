#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# check-qml-install.sh BUILD_DIR QML_DIR QMLTESTRUNNER TEST_QML
# Installs the build into a temporary prefix and runs TEST_QML against the modules installed
# under PREFIX/QML_DIR, so that the plugins' install rules and their run path cannot rot.
set -euo pipefail
build_dir=$1
qml_dir=$2
runner=$3
test_qml=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log"
for module in Linvar Linvar/Scanner; do
    for file in qmldir plugins.qmltypes; do
        test -f "$work/prefix/$qml_dir/$module/$file" || { echo "$module/$file was not installed"; exit 1; }
    done
done
QML2_IMPORT_PATH="$work/prefix/$qml_dir" "$runner" -input "$test_qml"
