#ifndef LINVAR_MODULEIMAGE_P_H
#define LINVAR_MODULEIMAGE_P_H

#include <QImage>
#include <QRgb>

namespace Linvar {
namespace ModuleImage {

// The cache image of a matrix symbol: columns × rows modules, one pixel each, surrounded by
// quietZone pixels of quiet on every side, in Format_ARGB32 with the QRgb values stored as
// given. pixelAt(x, y) gives the pixel of module (x, y), counted from 0 inside the quiet zone.
// A symbol without modules, or one too large to allocate, gives a null image.
template<typename PixelAt>
QImage paint(int columns, int rows, int quietZone, QRgb quiet, PixelAt pixelAt)
{
    if (columns <= 0 || rows <= 0)
        return QImage();
    QImage image(columns + 2 * quietZone, rows + 2 * quietZone, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    if (quietZone > 0)
        image.fill(quiet);
    for (int y = 0; y < rows; ++y) {
        QRgb *pixel = reinterpret_cast<QRgb *>(image.scanLine(y + quietZone)) + quietZone;
        for (int x = 0; x < columns; ++x)
            *pixel++ = pixelAt(x, y);
    }
    return image;
}

} // namespace ModuleImage
} // namespace Linvar

#endif
