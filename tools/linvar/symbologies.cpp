// SPDX-License-Identifier: BSD-3-Clause
#include "symbologies.h"

#include <QMetaEnum>
#include <QStringList>

namespace Symbologies {

Linvar::BarcodeType typeFromName(const QString &name)
{
    return Linvar::barcodeTypeFromName(name);
}

Linvar::Format::BarcodeFormat formatFromName(const QString &name)
{
    return Linvar::Format::fromName(name);
}

QString typeNames()
{
    QStringList names;
    const QList<Linvar::BarcodeType> types = Linvar::barcodeTypes();
    for (const Linvar::BarcodeType type : types)
        names.append(Linvar::barcodeTypeName(type));
    return names.join(QLatin1String(", "));
}

QString formatNames()
{
    QStringList names;
    const QMetaEnum keys = QMetaEnum::fromType<Linvar::Format::BarcodeFormat>();
    for (int i = 0; i < keys.keyCount(); ++i) {
        if (keys.value(i) != Linvar::Format::NoFormat)
            names.append(QLatin1String(keys.key(i)));
    }
    return names.join(QLatin1String(", "));
}

} // namespace Symbologies
