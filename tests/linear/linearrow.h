#ifndef LINVAR_TESTS_LINEARROW_H
#define LINVAR_TESTS_LINEARROW_H

#include <QImage>
#include <QString>

#include "abstractbarcode.h"

namespace LinearTest {

// The generator's cache image, one pixel per module, read back through toImage at factor 1.
QImage cacheImage(Linvar::AbstractBarcode &barcode);

// The only row of a linear cache image as '1' for pixels equal to bar and '0' for the others.
QString rowText(const QImage &image, QRgb bar = qRgb(0, 0, 0));

// text without its spaces, so that expected rows can be written in groups.
QString ungrouped(QString text);

} // namespace LinearTest

#endif
