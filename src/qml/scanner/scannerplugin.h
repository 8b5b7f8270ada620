// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_QML_SCANNERPLUGIN_H
#define LINVAR_QML_SCANNERPLUGIN_H

#include <QQmlExtensionPlugin>

// The QML module "Linvar.Scanner": VideoScanner, its ScanResult values, the Format names and
// ScanGeometry, which places results on a VideoOutput.
class LinvarScannerPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override;
};

#endif
