#ifndef LINVAR_LINEARSYMBOL_P_H
#define LINVAR_LINEARSYMBOL_P_H

#include "abstractbarcode.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <algorithm>

// What the linear generators share: how they read their content and how they paint a row.
namespace Linvar {
namespace LinearSymbol {

constexpr int QuietZone = 10; // background pixels on each side of a linear symbol

// The content as text: data(), or else the bytes read as Latin-1 with zero bytes kept (the
// QByteArray overload of QString::fromLatin1 would stop at the first one).
inline QString contentText(const AbstractBarcode &barcode)
{
    if (!barcode.data().isEmpty())
        return barcode.data();
    const QByteArray bytes = barcode.byteArrayData();
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// The cache image of a linear symbol: one pixel per module (true for a bar), the quiet zone on
// both sides, one pixel high, in Format_ARGB32 with bar and space stored as given. Modules is any
// range of bools with size(), such as QList<bool> or BitVector.
template<typename Modules>
QImage paint(const Modules &modules, QRgb bar, QRgb space)
{
    QImage image(int(modules.size()) + 2 * QuietZone, 1, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // Every pixel written once, its colour looked up rather than branched on: bars and
    // spaces alternate unpredictably.
    const QRgb colours[2] = {space, bar};
    QRgb *pixel = reinterpret_cast<QRgb *>(image.scanLine(0));
    pixel = std::fill_n(pixel, QuietZone, space);
    for (const bool isBar : modules)
        *pixel++ = colours[isBar];
    std::fill_n(pixel, QuietZone, space);
    return image;
}

} // namespace LinearSymbol
} // namespace Linvar

#endif
