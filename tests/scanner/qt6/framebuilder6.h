#ifndef LINVAR_TESTS_FRAMEBUILDER6_H
#define LINVAR_TESTS_FRAMEBUILDER6_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QVideoFrame>
#include <QVideoFrameFormat>

namespace Linvar {
class ScanResult;
class VideoScanner;
}
QT_BEGIN_NAMESPACE
class QVideoSink;
QT_END_NAMESPACE

// Qt 6 video frames made from images, for the tests of the Qt 6 scanner front.
namespace FrameBuilder6 {

// Every pixel format but Format_Invalid.
QList<QVideoFrameFormat::PixelFormat> pixelFormats();

// A frame in Qt's own memory holding image in pixelFormat, written plane by plane in the byte
// order the format's name spells (32-bit RGB formats included): luminance from the image's grey
// value, chroma neutral, alpha opaque. With bottomToTop the rows are stored from the last one up
// and the frame says so. Jpeg frames hold the JPEG file of the image. An invalid frame when Qt
// gives no memory for the format.
QVideoFrame makeFrame(const QImage &image, QVideoFrameFormat::PixelFormat pixelFormat, bool bottomToTop = false);

// A QR Code (from the library's generator), moduleSize pixels a module, on a white canvas with
// its top-left corner at position; symbolRect receives the rectangle of its dark modules.
QImage qrCodeScene(const QString &text, const QSize &canvasSize, const QPoint &position, int moduleSize = 3,
                   QRect *symbolRect = nullptr);

// The rectangle of the dark pixels of image.
QRect darkRect(const QImage &image);

// Hands frame to the scanner through sink, as a video output would, waits until its result has
// been applied and returns the scanner's result; fails the test through QTest when no frame was
// taken or no result came.
Linvar::ScanResult scanFrame(Linvar::VideoScanner &scanner, QVideoSink &sink, const QVideoFrame &frame);

} // namespace FrameBuilder6

#endif
