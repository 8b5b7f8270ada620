// SPDX-License-Identifier: BSD-3-Clause
#include "symbols.h"

#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QPainter>
#include <QTest>
#if QT_VERSION_MAJOR < 6
#include <QVideoSurfaceFormat>
#endif

#include <BitMatrix.h>
#include <MultiFormatWriter.h>
#include <qrencode.h>

#include <memory>

namespace Symbols {

namespace {

// Draws test symbols as greyscale images and, with Qt 5, runs a frame through the scanner and
// waits for its result. The two QR encoders return a module array that one helper paints with its
// quiet zone, while the EAN-13 writer returns a finished bit matrix that is copied pixel by pixel.
// The rectangle helper relies on the same quiet zone, so it needs the module size the symbol was
// drawn with.
constexpr int QuietModules = 4;

QImage fromModules(const unsigned char *modules, int side, int moduleSize)
{
    // The quiet zone counts on both sides: a 21-module symbol at 3 pixels a module gives (21 + 8)
    // * 3 = 87 pixels.
    const int size = (side + 2 * QuietModules) * moduleSize;
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // libqrencode keeps the colour in the lowest bit and the module's role in the others,
            // so the mask is needed.
            if (modules[y * side + x] & 1)
                painter.fillRect((x + QuietModules) * moduleSize, (y + QuietModules) * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
        }
    }
    return image;
}

using QrCodePtr = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

} // namespace

QImage qrCode(const QByteArray &data, int moduleSize)
{
    const QrCodePtr code(QRcode_encodeData(data.size(), reinterpret_cast<const unsigned char *>(data.constData()),
                                           0, QR_ECLEVEL_M),
                         &QRcode_free);
    return code ? fromModules(code->data, code->width, moduleSize) : QImage();
}

QImage microQrCode(const QByteArray &text, int moduleSize)
{
    // The text goes in as a C string and so ends at its first NUL, unlike in qrCode(), which
    // passes a length.
    const QrCodePtr code(QRcode_encodeStringMQR(text.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    return code ? fromModules(code->data, code->width, moduleSize) : QImage();
}

QImage ean13(const QString &digits, int width, int height)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::EAN13);
    writer.setMargin(10);
    const ZXing::BitMatrix matrix = writer.encode(digits.toStdWString(), width, height);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            image.scanLine(y)[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

QRect qrModulesRect(const QImage &symbol, const QPoint &position, int moduleSize)
{
    const int quiet = QuietModules * moduleSize;
    return QRect(position + QPoint(quiet, quiet), symbol.size() - QSize(2 * quiet, 2 * quiet));
}

#if QT_VERSION_MAJOR < 6
Linvar::ScanResult scanFrame(Linvar::VideoScanner &scanner, QVideoFrame frame, bool bottomToTop)
{
    QVideoSurfaceFormat surface(frame.size(), frame.pixelFormat());
    surface.setScanLineDirection(bottomToTop ? QVideoSurfaceFormat::BottomToTop : QVideoSurfaceFormat::TopToBottom);
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());
    runnable->run(&frame, surface, {});
    // The flag is cleared only when the result has been applied on this thread.
    const Linvar::VideoScannerPrivate *d = Linvar::VideoScannerPrivate::get(&scanner);
    // qWaitFor() keeps processing events, without which work queued to this thread could not run
    // during the wait.
    if (!QTest::qWaitFor([d] { return !d->m_frameInFlight.load(); }, 30000)) {
        QTest::qFail("no result within 30 s", __FILE__, __LINE__);
        return Linvar::ScanResult();
    }
    return scanner.result();
}
#endif

} // namespace Symbols
