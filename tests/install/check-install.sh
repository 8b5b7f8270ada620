#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# check-install.sh BUILD_DIR CONSUMER_SOURCE_DIR QT_MAJOR VERSION WITH_SCANNER(ON/OFF) [GST_LAUNCH]
# Installs BUILD_DIR into a temporary prefix and uses the install as a consumer would. Given
# gst-launch-1.0, a Qt 6 install also plays a clip through a QML consumer of the scanner module.
set -euo pipefail
build_dir=$1
consumer=$2
qt=$3
version=$4
with_scanner=$5
gst_launch=${6:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# The install names of this Qt version (cmake/LinvarNames.cmake).
if [ "$qt" = 5 ]; then
    suffix="" package=Linvar include_root=include
else
    suffix=-qt$qt package=LinvarQt$qt include_root=include/LinvarQt$qt
fi

fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" > "$work/install.log"
library=$(find "$prefix" -name "liblinvar$suffix.so" | head -n 1)
[ -n "$library" ] || fail "liblinvar$suffix.so was not installed"
libdir=$(dirname "$library")

echo "--- the tool, from the prefix, with a clean environment"
tool=$prefix/bin/linvar$suffix
[ -x "$tool" ] || fail "$tool was not installed"
found=$(env -i ldd "$tool" | sed -n "s/^\s*liblinvar$suffix\.so[.0-9]* => \(\S*\) .*/\1/p")
[ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$library")" ] \
    || { env -i ldd "$tool"; fail "the tool does not find liblinvar$suffix.so in the prefix"; }
# The first line names the release; the others the Qt and the zxing-cpp beneath, and a build
# without libzint says so.
printed=$(env -i "$tool" --version | head -n 1)
[ "$printed" = "linvar $version" ] || fail "linvar --version printed '$printed', not 'linvar $version'"
env -i "$tool" --version | grep -q "^reads with zxing-cpp [0-9]" || fail "linvar --version names no zxing-cpp"
env -i "$tool" encode --type code39 -o "$work/tool.png" HELLO > /dev/null
[ -s "$work/tool.png" ] || fail "the tool wrote no image"
echo "$printed; encode wrote an image"

echo "--- every installed header alone, without zxing-cpp's headers"
export PKG_CONFIG_PATH=$libdir/pkgconfig
modules=(linvar$suffix)
header_dirs=(Linvar)
if [ "$with_scanner" = ON ]; then
    modules+=(linvarscanner$suffix)
    header_dirs+=(LinvarScanner)
fi
CONSUMER_CFLAGS=$(pkg-config --cflags "${modules[@]}")
# shellcheck disable=SC2086
compile() { c++ -std=c++17 -fPIC -fsyntax-only $CONSUMER_CFLAGS -x c++ - ; }
export CONSUMER_CFLAGS
export -f compile
# The check means something only if zxing-cpp's headers are out of reach.
echo '#include <BitMatrix.h>' | compile 2> /dev/null && fail "zxing-cpp's headers are on the consumer's include path"
mapfile -t headers < <(cd "$prefix/$include_root" && find "${header_dirs[@]}" -name '*.h' | sort)
[ ${#headers[@]} -gt 0 ] || fail "no headers were installed"
printf '%s\n' "${headers[@]}" | xargs -P "$(nproc)" -I{} \
    bash -c 'echo "#include <{}>" | compile || { echo "<{}> does not compile alone"; exit 1; }' \
    || fail "installed headers that do not compile alone"
find "$prefix" -name '*_p.h' | grep -q . && fail "private headers were installed"
# A forward declaration compiles alone too: the API names no zxing-cpp type or enum literal either.
grep -rnE 'ZXing::|namespace ZXing' "$prefix/$include_root" && fail "installed headers name zxing-cpp"
[ -f "$prefix/$include_root/Linvar/ean13barcode.h" ] || fail "ean13barcode.h was not installed"
echo "${#headers[@]} headers compile alone"

echo "--- find_package($package), generators only, with Qt Multimedia out of reach"
cmake -S "$consumer" -B "$work/generators" -DCMAKE_PREFIX_PATH="$prefix" -DLINVAR_PACKAGE="$package" \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt${qt}Multimedia=ON > "$work/configure.log" 2>&1 \
    || { cat "$work/configure.log"; fail "configuring the generator-only consumer"; }
cmake --build "$work/generators" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building it"; }
"$work/generators/consumer"

if [ "$with_scanner" = ON ]; then
    echo "--- find_package($package COMPONENTS Scanner)"
    cmake -S "$consumer" -B "$work/scanner" -DCMAKE_PREFIX_PATH="$prefix" -DLINVAR_PACKAGE="$package" \
        -DWITH_SCANNER=ON > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring"; }
    cmake --build "$work/scanner" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building"; }
    "$work/scanner/consumer"

    echo "--- find_package($package) without components, Qt Multimedia in reach: the scanner too"
    cmake -S "$consumer" -B "$work/default" -DCMAKE_PREFIX_PATH="$prefix" -DLINVAR_PACKAGE="$package" \
        -DSCANNER_WITHOUT_COMPONENTS=ON > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring"; }
    cmake --build "$work/default" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building"; }
    "$work/default/consumer"
fi

echo "--- pkg-config ${modules[*]}"
defines=()
[ "$with_scanner" = ON ] && defines=(-DWITH_SCANNER)
read -r -a flags <<< "$(pkg-config --cflags --libs "${modules[@]}")"
c++ -std=c++17 -fPIC "${defines[@]}" "$consumer/main.cpp" -o "$work/pc-consumer" "${flags[@]}" \
    -Wl,-rpath,"$libdir"
"$work/pc-consumer"

if [ "$qt" = 6 ] && [ "$with_scanner" = ON ] && [ -n "$gst_launch" ]; then
    echo "--- a Qt 6 QML consumer: MediaPlayer -> VideoOutput -> VideoScanner, from the prefix"
    text="installed Qt 6 scanner"
    mkdir "$work/clip"
    env -i "$tool" encode --type qr --scale 4 -o "$work/clip/symbol.png" "$text" > /dev/null
    # Twenty frames of the symbol, centred on a white 320x240 frame, as Motion JPEG in AVI.
    "$gst_launch" -q multifilesrc location="$work/clip/symbol.png" loop=true num-buffers=20 \
        caps=image/png,framerate=10/1 ! pngdec ! videoconvert ! videobox autocrop=true fill=white \
        ! video/x-raw,width=320,height=240 ! videoconvert ! video/x-raw,format=I420 ! jpegenc \
        ! avimux ! filesink location="$work/clip/clip.avi" || fail "gst-launch-1.0 made no clip"
    cmake -S "$(dirname "$consumer")/consumer6" -B "$work/video" -DCMAKE_PREFIX_PATH="$prefix" \
        > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring the QML consumer"; }
    cmake --build "$work/video" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building it"; }
    qml_dir=$(find "$prefix" -type d -path '*/Linvar/Scanner' | head -n 1)
    QML_IMPORT_PATH=$(dirname "$(dirname "$qml_dir")") QT_QUICK_BACKEND=software \
        "$work/video/videoconsumer" "$work/clip/clip.avi" "$text" || fail "the QML consumer read nothing"
fi
