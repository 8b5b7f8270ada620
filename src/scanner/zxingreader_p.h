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

#include <vector>

// The reader's types, declared so that this header needs none of its headers.
namespace ZXing {
enum class BarcodeFormat;
template<typename Enum>
class Flags;
using BarcodeFormats = Flags<BarcodeFormat>;
} // namespace ZXing

namespace Linvar {

// The one place that calls the zxing-cpp reader, and that knows its version's faults.
namespace ZXingReader {

// The reader's set holding the counterpart of every format in formats; bits without a
// counterpart are dropped, so a set of such bits alone is empty (which the reader takes as
// "every format": callers test for that).
LINVARSCANNER_AUTOTEST_EXPORT ZXing::BarcodeFormats toZXing(Format::BarcodeFormats formats);

// The format whose counterpart is exactly format, or NoFormat.
LINVARSCANNER_AUTOTEST_EXPORT Format::BarcodeFormat toFormat(ZXing::BarcodeFormat format);

// The formats a set searches: an empty set every format this library names (not Micro QR),
// and only the bits that name a format otherwise, so a set of unknown bits searches nothing.
LINVARSCANNER_AUTOTEST_EXPORT Format::BarcodeFormats searched(Format::BarcodeFormats formats);

// Ways of looking at a frame. Plain is the frame as it is; the others are tried when it shows
// nothing, since each costs about another read.
enum class Strategy {
    Plain,          // the frame (DataBar with a quick look only)
    Inverted,       // light and dark swapped, for light symbols on dark ground
    Mirrored,       // flipped left to right, for two-dimensional symbols seen from behind
    OtherBinarizer, // the binarizer not chosen (local average and global histogram swapped)
    HalfSize,       // every second pixel of every second row, for blurred or large symbols
    PairedRows,     // DataBar with the reader's full effort
};

// The strategies after Plain that can find something more for formats and options, in the
// order the scanner tries them.
LINVARSCANNER_AUTOTEST_EXPORT QVector<Strategy> extraStrategies(Format::BarcodeFormats formats,
                                                                const ScanOptions &options);

// Reads up to options.maxSymbols symbols of formats (as searched() takes them) in the region of
// interest of image, seen as strategy says; positions are in image's coordinates. Empty when
// there is none or the reader fails. scratch holds the luminance copy that some strategies
// read; it keeps its allocation from call to call. Other than Plain and HalfSize, strategies
// look closer only when options.stillImage asks for it, so that a video frame costs little more.
LINVARSCANNER_AUTOTEST_EXPORT QList<ScanResult> read(const ReaderImage &image, Format::BarcodeFormats formats,
                                                     const ScanOptions &options, Strategy strategy,
                                                     std::vector<uchar> *scratch);

// The first symbol of a plain read with the default options; an empty result when none.
LINVARSCANNER_AUTOTEST_EXPORT ScanResult read(const ReaderImage &image, Format::BarcodeFormats formats);

// GS1 element strings as people read them ("(01)09501101530003(10)AB"), from their
// transmitted form (application identifiers and data, variable-length data ended by GS);
// empty when text does not parse as element strings.
LINVARSCANNER_AUTOTEST_EXPORT QString gs1HumanReadable(const QString &text);

// The reader's whole answer, which the scanner's results leave in part aside; for the tests'
// decoder, which checks generated symbols with it.
struct Decoding {
    bool valid = false;
    int format = 0;              // the reader's format bits, Micro QR's included
    QByteArray bytes;            // the content as bytes
    QString text;                // the content as the reader takes it as text
    QString ecLevel;             // as the reader names it ("L", "M", ...), if any
    bool eci = false;            // the symbol names its character set with an ECI
    QString symbologyIdentifier; // "]C1", "]Q3", ... as the reader gives it
    QVector<QPoint> corners;     // top-left, top-right, bottom-right, bottom-left, as the reader gives them
    QString error;               // why nothing was decoded
};

// One call of the reader with formats as given (empty: every format, Micro QR's included)
// and its default hints.
LINVARSCANNER_AUTOTEST_EXPORT Decoding decode(const ReaderImage &image, ZXing::BarcodeFormats formats);

} // namespace ZXingReader
} // namespace Linvar

#endif
