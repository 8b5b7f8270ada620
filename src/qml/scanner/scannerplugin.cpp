// SPDX-License-Identifier: BSD-3-Clause
#include "scannerplugin.h"

#include "format.h"
#include "formatnames.h"
#include "scangeometry.h"
#include "scanresult.h"
#include "videoscanner.h"

#include <QtQml>

// Puts a creatable scanner, an enumeration holder and two singletons under version 1.0 of one
// import.
void LinvarScannerPlugin::registerTypes(const char *uri)
{
    Q_ASSERT(QLatin1String(uri) == QLatin1String("Linvar.Scanner"));
    qmlRegisterType<Linvar::VideoScanner>(uri, 1, 0, "VideoScanner");
    // Registered as a meta-type, the gadget becomes a value type whose properties QML reads.
    qRegisterMetaType<Linvar::ScanResult>("Linvar::ScanResult");
    // QML reads keys such as Format.QRCode; trying to create a Format fails with this message.
    qmlRegisterUncreatableMetaObject(Linvar::Format::staticMetaObject, uri, 1, 0, "Format",
                                     QStringLiteral("Format only holds the names of the symbologies"));
    qmlRegisterSingletonType<FormatNames>(uri, 1, 0, "FormatNames", [](QQmlEngine *, QJSEngine *) -> QObject * {
        // Runs on first use in an engine, which then owns the object and deletes it, so no parent
        // is set.
        return new FormatNames;
    });
    qmlRegisterSingletonType<ScanGeometry>(uri, 1, 0, "ScanGeometry", [](QQmlEngine *, QJSEngine *) -> QObject * {
        return new ScanGeometry;
    });
}
