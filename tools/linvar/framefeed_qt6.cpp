// SPDX-License-Identifier: BSD-3-Clause
#include "framefeed.h"

#include "videoscanner.h"

#include <QEventLoop>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>

using namespace Linvar;

namespace FrameFeed {

// Qt 6 names its formats by their bytes in memory; these are the images' on a little-endian
// machine (QImage's 32-bit formats are native words).
QList<FrameFormat> frameFormats()
{
    return {
        {"BGRA8888", QImage::Format_ARGB32},
        {"BGRA8888_Premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"BGRX8888", QImage::Format_RGB32},
        {"RGBA8888", QImage::Format_RGBA8888},
        {"RGBX8888", QImage::Format_RGBX8888},
        {"Y8", QImage::Format_Grayscale8},
    };
}

namespace {

// A frame in Qt's memory holding image's rows, bottom to top when flipped; Qt 6.4 makes no
// frame of an image itself. An invalid frame when Qt has no video format for the image's.
QVideoFrame frameOf(const QImage &image, bool flipped)
{
    const QVideoFrameFormat::PixelFormat pixelFormat =
        QVideoFrameFormat::pixelFormatFromImageFormat(image.format());
    if (pixelFormat == QVideoFrameFormat::Format_Invalid)
        return QVideoFrame();
    QVideoFrameFormat format(image.size(), pixelFormat);
    format.setScanLineDirection(flipped ? QVideoFrameFormat::BottomToTop : QVideoFrameFormat::TopToBottom);
    QVideoFrame frame(format);
    if (!frame.map(QVideoFrame::WriteOnly))
        return QVideoFrame();
    const qsizetype rowBytes = qMin<qsizetype>(image.bytesPerLine(), frame.bytesPerLine(0));
    for (int y = 0; y < image.height(); ++y) {
        const int row = flipped ? image.height() - 1 - y : y;
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), image.constScanLine(row), size_t(rowBytes));
    }
    frame.unmap();
    return frame;
}

} // namespace

struct Feeder::Data {
    VideoScanner &scanner;
    QVideoSink sink;
};

Feeder::Feeder(VideoScanner &scanner)
    : d(new Data{scanner, {}})
{
    scanner.setVideoSink(&d->sink);
}

Feeder::~Feeder()
{
    d->scanner.setVideoSink(nullptr);
}

ScanResult Feeder::scan(const QImage &image, bool flipped)
{
    QEventLoop loop;
    ScanResult result;
    QObject::connect(&d->scanner, &VideoScanner::frameScanned, &loop, [&](const ScanResult &scanned) {
        result = scanned;
        loop.quit();
    });
    // The sink hands the frame to the scanner at once, on this thread.
    d->sink.setVideoFrame(frameOf(image, flipped));
    if (d->scanner.isScanning())
        loop.exec();
    return result;
}

} // namespace FrameFeed
