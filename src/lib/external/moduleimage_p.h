// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_MODULEIMAGE_P_H
#define LINVAR_MODULEIMAGE_P_H

#include <QImage>
#include <QMargins>
#include <QRgb>

namespace Linvar {
namespace ModuleImage {

// The cache image of a symbol: columns × rows modules, one pixel each, with quietZone pixels of
// quiet on each side (left, top, right, bottom), in Format_ARGB32 with the QRgb values stored
// as given, alpha included. pixelAt(x, y) gives the pixel of module (x, y), counted from 0
// inside the quiet zone. A symbol without modules, or one too large to allocate, gives a null
// image.
template<typename PixelAt>
QImage paint(int columns, int rows, const QMargins &quietZone, QRgb quiet, PixelAt pixelAt)
{
    if (columns <= 0 || rows <= 0)
        return QImage();
    QImage image(columns + quietZone.left() + quietZone.right(), rows + quietZone.top() + quietZone.bottom(),
                 QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    if (!quietZone.isNull())
        image.fill(quiet);
    for (int y = 0; y < rows; ++y) {
        QRgb *pixel = reinterpret_cast<QRgb *>(image.scanLine(y + quietZone.top())) + quietZone.left();
        for (int x = 0; x < columns; ++x)
            *pixel++ = pixelAt(x, y);
    }
    return image;
}

// The same with a quiet zone of equal width on every side.
template<typename PixelAt>
QImage paint(int columns, int rows, int quietZone, QRgb quiet, PixelAt pixelAt)
{
    return paint(columns, rows, QMargins(quietZone, quietZone, quietZone, quietZone), quiet, pixelAt);
}

} // namespace ModuleImage
} // namespace Linvar

#endif
