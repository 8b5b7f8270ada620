// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_FRAMEBUILDER_H
#define LINVAR_TESTS_FRAMEBUILDER_H

#include <QtGlobal>

// Video frames made from images, for the scanner's tests, benchmarks and fuzzers. Qt 5 frames
// wrap a buffer of the test's own, Qt 6 frames are Qt's memory; the two builders differ that much
// in what they offer, so the Qt version is chosen here, once.
#if QT_VERSION_MAJOR >= 6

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

// image on a white canvas of canvasSize with its top-left corner at position, as with Qt 5.
QImage placed(const QImage &image, const QSize &canvasSize, const QPoint &position);

// Hands frame to the scanner through sink, as a video output would, waits until its result has
// been applied and returns the scanner's result; fails the test through QTest when no frame was
// taken or no result came.
Linvar::ScanResult scanFrame(Linvar::VideoScanner &scanner, QVideoSink &sink, const QVideoFrame &frame);

} // namespace FrameBuilder6

// The name the version-neutral callers (camera scenes) use.
namespace FrameBuilder = FrameBuilder6;

#else

#include <QAbstractVideoBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QVideoFrame>

#include <atomic>
#include <vector>

// Video frames made from images, laid out as a camera would deliver them, for the scanner's
// tests, its tool and its benchmarks.
namespace FrameBuilder {

// Pixels in plain memory, of exactly the size given so that a read past them is caught. It
// can claim to be an OpenGL texture while still being mappable, and can refuse to map.
class MemoryVideoBuffer : public QAbstractVideoBuffer
{
public:
    MemoryVideoBuffer(const QByteArray &data, int bytesPerLine, HandleType handleType = NoHandle,
                      bool mappable = true);

    MapMode mapMode() const override;
    uchar *map(MapMode mode, int *numBytes, int *bytesPerLine) override;
    void unmap() override;
    QVariant handle() const override;

    // Readable from any thread, for tests that wait for a scan to start or end.
    std::atomic<int> m_mapCount{0};
    std::atomic<int> m_unmapCount{0};
    QSemaphore *m_mapped = nullptr; // when set, released by every map()

private:
    std::vector<uchar> m_data;
    const int m_bytesPerLine;
    const bool m_mappable;
    MapMode m_mapMode = NotMapped;
};

struct Options {
    QAbstractVideoBuffer::HandleType handleType = QAbstractVideoBuffer::NoHandle;
    bool flipped = false; // scan lines stored bottom to top
    int rowPadding = 0;   // bytes added to the end of every row of the first plane
    int truncatedTo = -1; // when not negative, the buffer holds only this many bytes
    bool mappable = true;
};

struct PixelFormatName {
    QVideoFrame::PixelFormat format;
    const char *name;
};

// Every pixel format the scanner reads, with the name it goes by ("ARGB32", "NV12", ...).
const QList<PixelFormatName> &pixelFormats();
// The format of that name, or Format_Invalid.
QVideoFrame::PixelFormat pixelFormatFromName(const QString &name);
QString pixelFormatName(QVideoFrame::PixelFormat format);

// The bytes of image in pixelFormat, rows of at least bytesPerLine bytes (0: the least the
// format needs), every plane included; 32-bit RGB formats as native words (as QImage
// holds them), other packed formats in the byte order their names spell.
QByteArray pixelBytes(const QImage &image, QVideoFrame::PixelFormat pixelFormat, int bytesPerLine = 0);
int minimumBytesPerLine(QVideoFrame::PixelFormat pixelFormat, int width);

// A frame of image in pixelFormat. The buffer is reachable through buffer when it is non-null.
QVideoFrame makeFrame(const QImage &image, QVideoFrame::PixelFormat pixelFormat, const Options &options = {},
                      MemoryVideoBuffer **buffer = nullptr);

// image on a white canvas of canvasSize with its top-left corner at position.
QImage placed(const QImage &image, const QSize &canvasSize, const QPoint &position);

} // namespace FrameBuilder

#endif

#endif
