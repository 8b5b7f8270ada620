// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_EANADDON_P_H
#define LINVAR_EANADDON_P_H

#include "linvar_export.h"

#include <QImage>
#include <QString>

namespace Linvar {

// The 2- and 5-digit add-on of EAN-13 and UPC-A (periodical issues, book prices), encoded here:
// the writer has none. Written after the main number, separated by a space.
namespace EanAddOn {

// Modules between the main symbol's last bar and the add-on's first: 7 to 12 are allowed.
constexpr int Gap = 9;

// Why digits are no add-on (2 or 5 digits), or an empty string.
QString refusal(const QString &digits);

// The add-on's modules, true for a bar: its guard 1011, each digit in odd (L) or even (G) parity
// as the add-on's value or check sum selects, delineators 01 between them.
LINVAR_AUTOTEST_EXPORT QVector<bool> modules(const QString &digits);

// main (a row with rightQuietZone modules of quiet at its end) with the add-on after it: the gap,
// the add-on's bars and the same quiet zone again, the row repeated rows times down.
QImage append(const QImage &main, int rightQuietZone, const QString &digits, QRgb bar, QRgb space, int rows = 1);

} // namespace EanAddOn
} // namespace Linvar

#endif
