// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_ZXINGREADER_P_H
#define LINVAR_SCANNER_ZXINGREADER_P_H

#include "format.h"
#include "linvarscanner_export.h"
#include "readerimage_p.h"
#include "scanoptions.h"
#include "scanresult.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVector>

namespace Linvar {

// The one place that calls the zxing-cpp reader (2.3 or newer); its formats are mapped in
// zxingformats_p.h, the rules for its content in scancontent_p.h.
namespace ZXingReader {

// The formats a set searches: an empty set every format this library names, and only the
// bits that name a format otherwise, so a set of unknown bits searches nothing.
LINVARSCANNER_AUTOTEST_EXPORT Format::BarcodeFormats searched(Format::BarcodeFormats formats);

// Ways of looking at a frame. Plain is the frame as it is; the others are tried when it shows
// nothing, since each costs about another read. The reader reads two-dimensional symbols seen
// from behind itself; ScanOptions::tryMirror decides whether they are reported.
enum class Strategy {
    Plain,          // the frame; the reader itself tries matrix symbols inverted when tryInvert asks
    Inverted,       // light and dark swapped, for the light-on-dark symbols the reader cannot invert
    OtherBinarizer, // the binarizer not chosen (local average and global histogram swapped)
    HalfSize,       // every second pixel of every second row, for blurred or large symbols
};

// The strategies after Plain that can find something more for formats and options, in the
// order the scanner tries them.
LINVARSCANNER_AUTOTEST_EXPORT QVector<Strategy> extraStrategies(Format::BarcodeFormats formats,
                                                                const ScanOptions &options);

// Reads up to options.maxSymbols symbols of formats (as searched() takes them) in the region of
// interest of image, seen as strategy says; positions are in image's coordinates. Empty when
// there is none or the reader fails. Other than Plain and HalfSize, strategies look closer only
// when options.stillImage asks for it, so that a video frame costs little more.
LINVARSCANNER_AUTOTEST_EXPORT QList<ScanResult> read(const ReaderImage &image, Format::BarcodeFormats formats,
                                                     const ScanOptions &options, Strategy strategy);

// zxing-cpp 2.x pairs every three finder patterns it finds, at the cube of their number: a
// tiling of 1600 of them holds it for many seconds. More than this many in one view is no camera
// scene (a sheet of some 20 QR Code symbols counts as many, with the look-alikes in their data),
// but a frame made to keep the reader busy; 2.x pairs this many in a few tenths of a second
// (400 of 4-pixel modules held the worker over a second), and above it the view is not searched
// for QR Code, Micro QR Code and rMQR Code. (3.x bins them by place: 7921 take it 0.2 s.)
constexpr int MaxFinderPatterns = 240;

// How many finder-like patterns of either polarity the reader's search can find in image, counted
// until the count passes bound (a number above bound then).
LINVARSCANNER_AUTOTEST_EXPORT int finderLikePatterns(const ReaderImage &image, int bound);

// The first symbol of a plain read with the default options; an empty result when none.
LINVARSCANNER_AUTOTEST_EXPORT ScanResult read(const ReaderImage &image, Format::BarcodeFormats formats);

} // namespace ZXingReader
} // namespace Linvar

#endif
