// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_ROWSTRINGS_H
#define LINVAR_TESTS_ROWSTRINGS_H

#include <QImage>
#include <QString>

#include "abstractbarcode.h"

namespace LinearTest {

// The generator's cache image, one pixel per module, read back through toImage at factor 1.
QImage cacheImage(Linvar::AbstractBarcode &barcode);

// The only row of a linear cache image as '1' for pixels equal to bar and '0' for the others.
QString rowText(const QImage &image, QRgb bar = qRgb(0, 0, 0));

// Empty when barcode refuses its content as a generator must: a null image, a minimum size
// of (-1, -1), no cache and a reason in errorString(); otherwise what is wrong.
QString refusalFault(Linvar::AbstractBarcode &barcode);

// text without its spaces, so that expected rows can be written in groups.
QString ungrouped(QString text);

} // namespace LinearTest

#endif
