// SPDX-License-Identifier: BSD-3-Clause
#include "rowstrings.h"

namespace LinearTest {

// Reads generator output back as images and bar strings that tests can compare, and checks that a
// refusal shows in image, sizes and error string alike.
QImage cacheImage(Linvar::AbstractBarcode &barcode)
{
    return barcode.toImage(barcode.trueMinimumSize());
}

QString rowText(const QImage &image, QRgb bar)
{
    QString text;
    if (image.isNull())
        return text;
    for (int x = 0; x < image.width(); ++x)
        text += image.pixel(x, 0) == bar ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

QString refusalFault(Linvar::AbstractBarcode &barcode)
{
    // The huge size rules out lack of room as the reason for a null image, so null here means the
    // content was refused.
    if (!barcode.toImage(QSizeF(1e6, 1e6)).isNull())
        return QStringLiteral("painted a symbol");
    if (barcode.minimumSize() != QSizeF(-1, -1) || barcode.trueMinimumSize() != QSizeF(0, 0))
        return QStringLiteral("sizes of a symbol");
    if (barcode.errorString().isEmpty())
        return QStringLiteral("no reason given");
    return QString();
}

QString ungrouped(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace LinearTest
