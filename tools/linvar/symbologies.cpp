// SPDX-License-Identifier: BSD-3-Clause
#include "symbologies.h"

#include <QStringList>

namespace Symbologies {

// Forwards to the Linvar library for both parsing and listing, so the names in the message follow
// barcodeTypes() with no table to maintain here.
Linvar::BarcodeType typeFromName(const QString &name)
{
    return Linvar::barcodeTypeFromName(name);
}

QString typeNames()
{
    QStringList names;
    const QList<Linvar::BarcodeType> types = Linvar::barcodeTypes();
    for (const Linvar::BarcodeType type : types)
        names.append(Linvar::barcodeTypeName(type));
    return names.join(QLatin1String(", "));
}

} // namespace Symbologies
