// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_FRAMEFEED_H
#define LINVAR_TOOL_FRAMEFEED_H

#include "scanresult.h"

#include <QImage>
#include <QList>

#include <memory>

namespace Linvar {
class VideoScanner;
}

// How the scan command hands an image to the scanner as a video frame: through the Qt 5 filter's
// runnable or a Qt 6 video sink, in framefeed_qt5.cpp and framefeed_qt6.cpp.
namespace FrameFeed {

// A pixel format the tool can make frames of with Qt alone, by the name of Qt's enumerator
// without "Format_", and the image format whose bytes it takes.
struct FrameFormat {
    const char *name;
    QImage::Format imageFormat;
};
// The formats --pixel-format takes; the first is the default.
QList<FrameFormat> frameFormats();

class Feeder
{
public:
    explicit Feeder(Linvar::VideoScanner &scanner);
    ~Feeder();

    // Runs image through the scanner as a video pipeline would, its rows stored bottom to top
    // when flipped, and waits for its result.
    Linvar::ScanResult scan(const QImage &image, bool flipped);

private:
    struct Data;
    const std::unique_ptr<Data> d;
};

} // namespace FrameFeed

#endif
