// SPDX-License-Identifier: BSD-3-Clause
#include "format.h"

#include <QMetaEnum>

namespace Linvar {
namespace Format {

// The enumeration's own keys, so that the names cannot drift from it.
QString name(BarcodeFormat format)
{
    return QString::fromLatin1(QMetaEnum::fromType<BarcodeFormat>().valueToKey(format));
}

BarcodeFormat fromName(const QString &name)
{
    const QMetaEnum keys = QMetaEnum::fromType<BarcodeFormat>();
    for (int i = 0; i < keys.keyCount(); ++i) {
        if (name.compare(QLatin1String(keys.key(i)), Qt::CaseInsensitive) == 0)
            return BarcodeFormat(keys.value(i));
    }
    return NoFormat;
}

} // namespace Format
} // namespace Linvar
