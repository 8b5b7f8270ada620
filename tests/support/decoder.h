// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_DECODER_H
#define LINVAR_TESTS_DECODER_H

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVector>

#include <BarcodeFormat.h>

#include "abstractbarcode.h"

namespace TestSupport {

struct Decoded {
    bool valid = false;
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None;
    QByteArray bytes;            // the symbol's content as bytes
    QString text;                // the same as text, as the reader interprets it
    QString ecLevel;             // the error-correction level as the reader names it ("L", "M", ...), if any
    bool eci = false;            // the symbol names its character set with an ECI
    QString symbologyIdentifier; // "]C1" for GS1-128, "]Q3" for GS1 QR Code, ...
    QString error;               // why nothing was decoded, for failure messages
    // The symbol's top-left, top-right, bottom-right and bottom-left corners in image pixels,
    // as the reader located them.
    QVector<QPoint> corners;
    // Set when the reading may not be the symbol's content and the reader that would read it
    // right is not at hand: what is missing. The rest is then the build's reader's reading, which
    // tests that check the exact content skip.
    QString missingReader;
};

// Decodes image (any format) with the zxing-cpp reader, restricted to formats when not None.
// A white margin of margin pixels is added first, since some symbols carry no quiet zone.
// With zxing-cpp 2.x, which reads none of libzint's GS1 DataBar Omnidirectional symbols, zbar's
// reader reads those asked for alone (DataBar) that it does not. An Aztec symbol that 2.x reads
// with an FNC1 in first or second position, where it drops a 0x1D byte of the content, is read
// again by zxing-cpp 3.x in a program of its own when the build was given one
// (LINVAR_TEST_ZXING3_PREFIX), which gives its content, symbology identifier and ECI flag;
// without it, missingReader says so.
Decoded decode(const QImage &image, ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::None, int margin = 10);

// The program through which zxing-cpp 3.x reads again the Aztec symbols that 2.x may read
// wrong, in a build that reads with 2.x and was given one (LINVAR_TEST_ZXING3_PREFIX); empty
// otherwise. A test that skips a reading for its missingReader checks that it is empty.
QString zxing3Decoder();

// The generator's symbol enlarged by factor (factor × factor pixels a module; linear symbols
// 50 rows high) through toImage().
QImage enlarged(Linvar::AbstractBarcode &barcode, int factor = 3);

// Sets content on barcode as text when it holds a QString, else as bytes; lets one table of
// test rows mix both kinds.
void setContent(Linvar::AbstractBarcode &barcode, const QVariant &content);

// Bytes as a short printable string for failure messages.
QByteArray describe(const QByteArray &bytes);

} // namespace TestSupport

#endif
