#ifndef LINVAR_SCANNER_ZXINGREADER_P_H
#define LINVAR_SCANNER_ZXINGREADER_P_H

#include "linvarscanner_export.h"
#include "format.h"
#include "readerimage_p.h"
#include "scanresult.h"

#include <QByteArray>
#include <QPoint>
#include <QVector>
#include <QString>

// The reader's types, declared so that this header needs none of its headers.
namespace ZXing {
enum class BarcodeFormat;
template <typename Enum>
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

// Reads the first symbol of formats (as searched() takes them) in image; an empty result when
// there is none or the reader fails.
LINVARSCANNER_AUTOTEST_EXPORT ScanResult read(const ReaderImage &image, Format::BarcodeFormats formats);

// The reader's whole answer, which the scanner's results leave in part aside; for the tests'
// decoder, which checks generated symbols with it.
struct Decoding {
    bool valid = false;
    int format = 0;  // the reader's format bits, Micro QR's included
    QByteArray bytes; // the content as bytes
    QString text;     // the content as the reader takes it as text
    QString ecLevel;  // as the reader names it ("L", "M", ...), if any
    bool eci = false; // the symbol names its character set with an ECI
    QString symbologyIdentifier; // "]C1", "]Q3", ... as the reader gives it
    QVector<QPoint> corners; // top-left, top-right, bottom-right, bottom-left, as the reader gives them
    QString error;    // why nothing was decoded
};

// One call of the reader with formats as given (empty: every format, Micro QR's included)
// and its default hints.
LINVARSCANNER_AUTOTEST_EXPORT Decoding decode(const ReaderImage &image, ZXing::BarcodeFormats formats);

} // namespace ZXingReader
} // namespace Linvar

#endif
