// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOSCANNERFRAME_P_H
#define LINVAR_SCANNER_VIDEOSCANNERFRAME_P_H

#include <QVideoFrame>

namespace Linvar {
namespace FramePlane {

// What the frame offers of the plane the reader takes (the first), as the Qt version built
// against exposes it; defined in videoscannerframe_qt5.cpp or _qt6.cpp next to the rest that differs.
const uchar *bits(const QVideoFrame &frame);
int bytesPerLine(const QVideoFrame &frame);
/// 0 while the frame is not mapped.
int mappedBytes(const QVideoFrame &frame);

} // namespace FramePlane
} // namespace Linvar

#endif
