// SPDX-License-Identifier: BSD-3-Clause
#include "imagescanner.h"
#include "videoscannerframe.h"
#include "videoscannerworker_p.h"

#include <QThreadPool>
#include <QtConcurrent>
#include <climits>

namespace Linvar {

namespace {

// The reader's view of image in place, for the formats it takes as they are.
bool describeImage(const QImage &image, ReaderImage *view)
{
    PixelComponents components;
    int pixelStride;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        components = PixelComponents::Lum;
        pixelStride = 1;
        break;
    case QImage::Format_RGB888:
        components = PixelComponents::RGB;
        pixelStride = 3;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Native words: B, G, R, A in memory on a little-endian machine.
        components = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PixelComponents::BGRX : PixelComponents::XRGB;
        pixelStride = 4;
        break;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        components = PixelComponents::RGBX;
        pixelStride = 4;
        break;
    default:
        return false;
    }
    // The reader takes int strides; QImage keeps every row within its own allocation.
    if (image.bytesPerLine() > INT_MAX)
        return false;
    view->firstRow = image.constBits();
    view->width = image.width();
    view->height = image.height();
    view->rowStride = int(image.bytesPerLine());
    view->pixelStride = pixelStride;
    view->components = components;
    return true;
}

} // namespace

ScanOptions ImageScanner::stillImageOptions()
{
    ScanOptions options;
    options.stillImage = true;
    options.maxSymbols = 255;
    return options;
}

QList<ScanResult> ImageScanner::scan(const QImage &image, Format::BarcodeFormats formats, const ScanOptions &options)
{
    if (image.isNull())
        return {};
    ReaderImage view;
    // Formats the reader does not take are read from one grey byte a pixel, the least copy.
    QImage grey;
    if (!describeImage(image, &view)) {
        grey = image.convertToFormat(QImage::Format_Grayscale8);
        if (grey.isNull() || !describeImage(grey, &view))
            return {};
    }
    // A worker of its own: a still image takes no state from earlier ones.
    VideoScannerWorkerPrivate reader;
    return reader.scan(view, formats, options);
}

QList<ScanResult> ImageScanner::scan(const QVideoFrame &frame, Format::BarcodeFormats formats,
                                     const ScanOptions &options, bool bottomToTop)
{
#if QT_VERSION_MAJOR >= 6
    bottomToTop = bottomToTop || frame.surfaceFormat().scanLineDirection() == QVideoFrameFormat::BottomToTop;
#endif
    VideoScannerFrame scanned(frame, bottomToTop, formats);
    scanned.setOptions(options);
    scanned.map();
    QList<ScanResult> results;
    ReaderImage view;
    if (describeFrame(scanned, &view)) {
        VideoScannerWorkerPrivate reader;
        results = reader.scan(view, formats, options);
    }
    scanned.unmap();
    return results;
}

QFuture<QList<ScanResult>> ImageScanner::scanAsync(const QImage &image, Format::BarcodeFormats formats,
                                                   const ScanOptions &options, QThreadPool *pool)
{
    // The image is implicitly shared: the copy the task holds costs nothing and keeps the
    // pixels alive whatever the caller does with its own.
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(),
                             [image, formats, options] { return scan(image, formats, options); });
}

} // namespace Linvar
