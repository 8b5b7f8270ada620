/*
 * Turns the top row of a barcode's image, taken at its true minimum size, into ones and zeros to
 * compare with expected rows.
 */
#include "linearrow.h"

namespace LinearTest {

QImage cacheImage(Linvar::AbstractBarcode &barcode)
{
    return barcode.toImage(barcode.trueMinimumSize());
}

QString rowText(const QImage &image, QRgb bar)
{
    QString text;
    // A null image gives empty text.
    if (image.isNull())
        return text;
    for (int x = 0; x < image.width(); ++x)
        text += image.pixel(x, 0) == bar ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

QString ungrouped(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace LinearTest
