// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_QML_LINVARPLUGIN_H
#define LINVAR_QML_LINVARPLUGIN_H

#include <QQmlExtensionPlugin>

// The QML module "Linvar": the Barcode item over the generators.
class LinvarPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override;
};

#endif
