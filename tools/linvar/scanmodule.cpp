// SPDX-License-Identifier: BSD-3-Clause
#include "scanmodule.h"
#include "cli.h"

#include <QCoreApplication>
#include <QLibrary>

namespace ScanModule {

namespace {

using RunScan = int (*)(const QStringList *);
using ReaderVersion = const char *(*)();

// The module beside the tool (in the build tree) or where it is installed, relative to the
// tool's own directory; the error of the last place tried when it is in neither.
QLibrary *module(QString *error)
{
    static QLibrary *loaded = nullptr;
    if (loaded)
        return loaded;
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &place : QStringList{dir, dir + QStringLiteral("/" LINVAR_SCAN_MODULE_FROM_BINDIR)}) {
        auto *library = new QLibrary(place + QStringLiteral("/" LINVAR_SCAN_MODULE));
        // Qt's own debug line on loading is no message of the tool, whatever the logging rules.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        const bool ok = library->load();
        qInstallMessageHandler(previous);
        if (ok)
            return loaded = library;
        *error = library->errorString();
        delete library;
    }
    return nullptr;
}

} // namespace

int runScan(const QStringList &arguments)
{
    QString error;
    QLibrary *library = module(&error);
    const auto run = library ? reinterpret_cast<RunScan>(library->resolve("linvarRunScan")) : nullptr;
    if (!run)
        return Cli::fail(QStringLiteral("cannot load the scanner: %1").arg(library ? library->errorString() : error));
    return run(&arguments);
}

QString readerVersion()
{
    QString error;
    QLibrary *library = module(&error);
    const auto version = library ? reinterpret_cast<ReaderVersion>(library->resolve("linvarReaderVersion")) : nullptr;
    return version ? QString::fromLatin1(version()) : QString();
}

} // namespace ScanModule
