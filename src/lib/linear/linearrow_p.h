#ifndef LINVAR_LINEARROW_P_H
#define LINVAR_LINEARROW_P_H

#include <QImage>
#include <QRgb>

namespace Linvar {
namespace LinearRow {

constexpr int QuietZone = 10; // background pixels on each side of a linear symbol

// The cache image of a linear symbol: one pixel per module (true for a bar), the quiet zone on
// both sides, one pixel high, in Format_ARGB32 with bar and space stored as given. Modules is any
// range of bools with size(), such as QList<bool> or BitVector.
template<typename Modules>
QImage paint(const Modules &modules, QRgb bar, QRgb space)
{
    QImage image(int(modules.size()) + 2 * QuietZone, 1, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(space);
    QRgb *pixel = reinterpret_cast<QRgb *>(image.scanLine(0)) + QuietZone;
    for (const bool isBar : modules) {
        if (isBar)
            *pixel = bar;
        ++pixel;
    }
    return image;
}

} // namespace LinearRow
} // namespace Linvar

#endif
