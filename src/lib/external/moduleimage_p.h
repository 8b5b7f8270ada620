// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_MODULEIMAGE_P_H
#define LINVAR_MODULEIMAGE_P_H

#include <QImage>
#include <QMargins>
#include <QRgb>

#include <utility>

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

// Reuse of cache images: take() gives a width × height Format_ARGB32 image, its pixels
// undefined, the one slot kept when nothing holds it any longer and its size is the same, else a
// new one; keep() puts the image painted into the slot, when it is small. A generator drops its
// cache before it paints again, so that making content after content of one size allocates no
// image. The image is moved out of the slot while it is painted: bits() would copy a shared one,
// and no image handed out may change.
inline QImage take(QImage &slot, int width, int height)
{
    if (slot.width() == width && slot.height() == height && slot.isDetached())
        return std::move(slot);
    return QImage(width, height, QImage::Format_ARGB32);
}

inline void keep(QImage &slot, const QImage &image)
{
    // 256 KiB, a MaxiCode symbol at its six pixels a module: larger symbols cost far more than
    // their allocation.
    constexpr qint64 MaxKeptPixels = 1 << 16;
    slot = qint64(image.width()) * image.height() <= MaxKeptPixels ? image : QImage();
}

} // namespace ModuleImage
} // namespace Linvar

#endif
