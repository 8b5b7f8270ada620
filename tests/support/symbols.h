// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_SYMBOLS_H
#define LINVAR_TESTS_SYMBOLS_H

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include "scanresult.h"

class QVideoFrame;
namespace Linvar {
class VideoScanner;
}

// Symbols for the scanner's tests, made with libqrencode and the zxing-cpp writer, black on
// white with a quiet zone of four modules, moduleSize pixels a module.
namespace Symbols {

QImage qrCode(const QByteArray &data, int moduleSize = 3);
QImage microQrCode(const QByteArray &text, int moduleSize = 3);
QImage ean13(const QString &digits, int width = 190, int height = 60);

// Where a symbol drawn by qrCode() at position lies in the frame: the corners of its modules,
// without the quiet zone.
QRect qrModulesRect(const QImage &symbol, const QPoint &position, int moduleSize = 3);

#if QT_VERSION_MAJOR < 6
// Qt 6's counterpart, through a video sink, is FrameBuilder6::scanFrame.
// Offers frame to the scanner as the video pipeline would, then waits until its result has
// been applied and returns the scanner's result. Returns an empty result (and fails the test
// through QTest) when no result comes.
Linvar::ScanResult scanFrame(Linvar::VideoScanner &scanner, QVideoFrame frame, bool bottomToTop = false);
#endif

} // namespace Symbols

#endif
