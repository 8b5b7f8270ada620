// SPDX-License-Identifier: BSD-3-Clause
#include "linvarplugin.h"
#include "barcodeitem.h"

#include <QtQml>

// Makes the Barcode item creatable from QML under version 1.0 of the import.
void LinvarPlugin::registerTypes(const char *uri)
{
    Q_ASSERT(QLatin1String(uri) == QLatin1String("Linvar"));
    qmlRegisterType<Linvar::BarcodeItem>(uri, 1, 0, "Barcode");
}
