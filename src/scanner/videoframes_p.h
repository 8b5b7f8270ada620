// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOFRAMES_P_H
#define LINVAR_SCANNER_VIDEOFRAMES_P_H

#include "linvarscanner_export.h"
#include "videoframes.h"

#include <QByteArray>

namespace Linvar {
namespace VideoFramesPrivate {

#if QT_VERSION_MAJOR >= 6
// fromImage(), its rows stored from the last one up when bottomToTop, and the frame saying so.
LINVARSCANNER_AUTOTEST_EXPORT QVideoFrame fromImage(const QImage &image, VideoFrames::PixelFormat pixelFormat,
                                                    bool bottomToTop);
#else
// The bytes of image in pixelFormat, rows of at least bytesPerLine bytes (0: the least the
// format needs), every plane included; 32-bit RGB formats as native words (as QImage holds
// them), other packed formats in the byte order their names spell. Padding stays black.
LINVARSCANNER_AUTOTEST_EXPORT QByteArray pixelBytes(const QImage &image, VideoFrames::PixelFormat pixelFormat,
                                                    int bytesPerLine = 0);
// The least row stride of pixelFormat for width pixels; 0 for JPEG, which has no rows.
LINVARSCANNER_AUTOTEST_EXPORT int minimumBytesPerLine(VideoFrames::PixelFormat pixelFormat, int width);
#endif

} // namespace VideoFramesPrivate
} // namespace Linvar

#endif
