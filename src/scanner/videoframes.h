// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOFRAMES_H
#define LINVAR_SCANNER_VIDEOFRAMES_H

#include "linvarscanner_export.h"
#include "videoscannerframe.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVideoFrame>

namespace Linvar {

/// Video frames made from images, laid out as a camera delivers them, in every pixel format the
/// scanner reads; for feeding a scanner without a camera, and for checking what it reads.
namespace VideoFrames {

/// The pixel format type of the Qt version built against.
using PixelFormat = VideoScannerFrame::PixelFormat;

/// A frame of image in pixelFormat, in memory: luminance from the image's grey value, colour
/// formats in colour, chroma neutral, alpha opaque where the image is; JPEG frames hold the JPEG
/// file of the image. An invalid frame for a null image, a format the scanner does not read, or
/// one Qt gives no memory for (textures; with Qt 6.4, YUV420P10).
LINVARSCANNER_EXPORT QVideoFrame fromImage(const QImage &image, PixelFormat pixelFormat);

/// The names of every pixel format the scanner reads: Qt's enumerators without "Format_"
/// ("NV12", "Y8", ...), in the order of the scanner's table of them.
LINVARSCANNER_EXPORT QStringList pixelFormatNames();
/// The pixel format of name in any letter case, or Format_Invalid.
LINVARSCANNER_EXPORT PixelFormat pixelFormatFromName(const QString &name);
/// The name of pixelFormat, or an empty string for one the scanner does not read.
LINVARSCANNER_EXPORT QString pixelFormatName(PixelFormat pixelFormat);

} // namespace VideoFrames
} // namespace Linvar

#endif
