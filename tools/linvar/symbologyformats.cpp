// SPDX-License-Identifier: BSD-3-Clause
#include "symbologyformats.h"

#include <QMetaEnum>
#include <QStringList>

namespace Symbologies {

// Parses format names through Linvar::Format and lists them from the enum's meta-object, so the
// list follows the enum's keys.
Linvar::Format::BarcodeFormat formatFromName(const QString &name)
{
    return Linvar::Format::fromName(name);
}

QString formatNames()
{
    QStringList names;
    const QMetaEnum keys = QMetaEnum::fromType<Linvar::Format::BarcodeFormat>();
    for (int i = 0; i < keys.keyCount(); ++i) {
        // NoFormat stands for an unknown name, so it is not offered.
        if (keys.value(i) != Linvar::Format::NoFormat)
            names.append(QLatin1String(keys.key(i)));
    }
    return names.join(QLatin1String(", "));
}

} // namespace Symbologies
