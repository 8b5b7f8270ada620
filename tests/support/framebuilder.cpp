// SPDX-License-Identifier: BSD-3-Clause
#include "framebuilder.h"

#if QT_VERSION_MAJOR >= 6

#include "decoder.h"
#include "videoframes_p.h"

#include "barcodefactory.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>
#include <QVideoSink>

#include <cstring>
#include <memory>

namespace FrameBuilder6 {

using Pixel = QVideoFrameFormat::PixelFormat;

QList<QVideoFrameFormat::PixelFormat> pixelFormats()
{
    QList<Pixel> formats;
    for (int value = QVideoFrameFormat::Format_Invalid + 1; value < QVideoFrameFormat::NPixelFormats; ++value)
        formats << Pixel(value);
    return formats;
}

QVideoFrame makeFrame(const QImage &image, QVideoFrameFormat::PixelFormat pixelFormat, bool bottomToTop)
{
    return Linvar::VideoFramesPrivate::fromImage(image, pixelFormat, bottomToTop);
}

QRect darkRect(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect rect;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < 128)
                rect |= QRect(x, y, 1, 1);
        }
    }
    return rect;
}

QImage qrCodeScene(const QString &text, const QSize &canvasSize, const QPoint &position, int moduleSize, QRect *symbolRect)
{
    const std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::TypeQRCode));
    barcode->setData(text);
    const QImage symbol = TestSupport::enlarged(*barcode, moduleSize);
    QImage scene(canvasSize, QImage::Format_RGB32);
    scene.fill(Qt::white);
    QPainter(&scene).drawImage(position, symbol);
    if (symbolRect)
        *symbolRect = darkRect(symbol).translated(position);
    return scene;
}

Linvar::ScanResult scanFrame(Linvar::VideoScanner &scanner, QVideoSink &sink, const QVideoFrame &frame)
{
    const Linvar::VideoScannerPrivate *d = Linvar::VideoScannerPrivate::get(&scanner);
    sink.setVideoFrame(frame);
    // The sink hands the frame over on this thread, at once.
    if (!d->m_frameInFlight.load()) {
        QTest::qFail("the scanner took no frame", __FILE__, __LINE__);
        return Linvar::ScanResult();
    }
    // The flag is cleared only when the result has been applied on this thread.
    if (!QTest::qWaitFor([d] { return !d->m_frameInFlight.load(); }, 30000)) {
        QTest::qFail("no result within 30 s", __FILE__, __LINE__);
        return Linvar::ScanResult();
    }
    return scanner.result();
}

} // namespace FrameBuilder6

#else

#include "pixellayout_p.h"
#include "videoframes_p.h"

#include <QBuffer>
#include <QPainter>

#include <cstring>

namespace FrameBuilder {

MemoryVideoBuffer::MemoryVideoBuffer(const QByteArray &data, int bytesPerLine, HandleType handleType, bool mappable)
    : QAbstractVideoBuffer(handleType)
    , m_data(data.cbegin(), data.cend())
    , m_bytesPerLine(bytesPerLine)
    , m_mappable(mappable)
{
}

QAbstractVideoBuffer::MapMode MemoryVideoBuffer::mapMode() const
{
    return m_mapMode;
}

uchar *MemoryVideoBuffer::map(MapMode mode, int *numBytes, int *bytesPerLine)
{
    ++m_mapCount;
    if (m_mapped)
        m_mapped->release();
    if (!m_mappable || m_mapMode != NotMapped || mode == NotMapped)
        return nullptr;
    m_mapMode = mode;
    *numBytes = int(m_data.size());
    *bytesPerLine = m_bytesPerLine;
    // A non-null pointer even for an empty buffer, as a driver would hand out.
    static uchar empty = 0;
    return m_data.empty() ? &empty : m_data.data();
}

void MemoryVideoBuffer::unmap()
{
    ++m_unmapCount;
    m_mapMode = NotMapped;
}

QVariant MemoryVideoBuffer::handle() const
{
    return handleType() == GLTextureHandle ? QVariant(0u) : QVariant();
}

const QList<PixelFormatName> &pixelFormats()
{
    static const QList<PixelFormatName> formats = [] {
        QList<PixelFormatName> list;
        for (const Linvar::PixelLayout &layout : Linvar::PixelLayouts::Table)
            list.append({layout.pixelFormat, layout.name});
        return list;
    }();
    return formats;
}

QVideoFrame::PixelFormat pixelFormatFromName(const QString &name)
{
    for (const PixelFormatName &entry : pixelFormats()) {
        if (name == QLatin1String(entry.name))
            return entry.format;
    }
    return QVideoFrame::Format_Invalid;
}

QString pixelFormatName(QVideoFrame::PixelFormat format)
{
    for (const PixelFormatName &entry : pixelFormats()) {
        if (entry.format == format)
            return QLatin1String(entry.name);
    }
    return QString::number(int(format));
}

int minimumBytesPerLine(QVideoFrame::PixelFormat pixelFormat, int width)
{
    return Linvar::VideoFramesPrivate::minimumBytesPerLine(pixelFormat, width);
}

QByteArray pixelBytes(const QImage &image, QVideoFrame::PixelFormat pixelFormat, int bytesPerLine)
{
    return Linvar::VideoFramesPrivate::pixelBytes(image, pixelFormat, bytesPerLine);
}

QVideoFrame makeFrame(const QImage &image, QVideoFrame::PixelFormat pixelFormat, const Options &options,
                      MemoryVideoBuffer **buffer)
{
    const QImage stored = options.flipped ? image.mirrored(false, true) : image;
    const int minimum = minimumBytesPerLine(pixelFormat, stored.width());
    const int bytesPerLine = minimum ? minimum + options.rowPadding : 0;
    QByteArray bytes = pixelBytes(stored, pixelFormat, bytesPerLine);
    if (options.truncatedTo >= 0)
        bytes.truncate(options.truncatedTo);
    auto *memory = new MemoryVideoBuffer(bytes, bytesPerLine, options.handleType, options.mappable);
    if (buffer)
        *buffer = memory;
    return QVideoFrame(memory, stored.size(), pixelFormat);
}

} // namespace FrameBuilder

#endif

// The same for both Qt versions; FrameBuilder names the builder of the one built against.
QImage FrameBuilder::placed(const QImage &image, const QSize &canvasSize, const QPoint &position)
{
    QImage canvas(canvasSize, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(position, image);
    return canvas;
}
