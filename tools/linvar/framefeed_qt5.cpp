// SPDX-License-Identifier: BSD-3-Clause
#include "framefeed.h"

#include "videoscanner.h"

#include <QEventLoop>
#include <QVideoSurfaceFormat>

using namespace Linvar;

namespace FrameFeed {

// Turns still images into Qt 5 video frames and has a VideoScanner read them one at a time. A
// feeder keeps one filter runnable for all its scans and only refers to the scanner, which must
// outlive its use.
QList<FrameFormat> frameFormats()
{
    return {
        {"ARGB32", QImage::Format_ARGB32},
        {"ARGB32_Premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"RGB32", QImage::Format_RGB32},
        {"RGB24", QImage::Format_RGB888},
        {"RGB565", QImage::Format_RGB16},
        {"RGB555", QImage::Format_RGB555},
        {"ARGB8565_Premultiplied", QImage::Format_ARGB8565_Premultiplied},
    };
}

struct Feeder::Data {
    VideoScanner &scanner;
    std::unique_ptr<QVideoFilterRunnable> runnable;
};

Feeder::Feeder(VideoScanner &scanner)
    : d(new Data{scanner, std::unique_ptr<QVideoFilterRunnable>(scanner.createFilterRunnable())})
{
}

Feeder::~Feeder() = default;

ScanResult Feeder::scan(const QImage &image, bool flipped)
{
    // A frame whose rows are stored bottom to top holds the image mirrored.
    QVideoFrame frame(flipped ? image.mirrored(false, true) : image);
    QVideoSurfaceFormat surface(frame.size(), frame.pixelFormat());
    // Must agree with the mirroring above: rows 0, 1, 2 are stored as 2, 1, 0 and declared bottom
    // to top.
    surface.setScanLineDirection(flipped ? QVideoSurfaceFormat::BottomToTop : QVideoSurfaceFormat::TopToBottom);
    QEventLoop loop;
    ScanResult result;
    QObject::connect(&d->scanner, &VideoScanner::frameScanned, &loop, [&](const ScanResult &scanned) {
        result = scanned;
        loop.quit();
    });
    // Connected beforehand, so a result emitted during this call is kept.
    d->runnable->run(&frame, surface, {});
    // Quitting a loop not yet running has no effect, so waiting without a scan under way could
    // hang.
    if (d->scanner.isScanning())
        loop.exec();
    return result;
}

} // namespace FrameFeed
