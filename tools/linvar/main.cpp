// SPDX-License-Identifier: BSD-3-Clause
#include "barcodefactory.h"
#include "cli.h"
#include "encodecommand.h"
#include "linvarversion.h"
#include "scancommand.h"
#include "scanmodule.h"
#include "zintoptions.h"

#include <QGuiApplication>
#include <QTextStream>

#include <clocale>
#include <memory>

namespace {

void printUsage(QTextStream &out)
{
    out << "Usage:\n" << encodeUsage() << ZintOptions::Usage;
    out << ScanUsage;
    out << "  linvar --help\n      Shows this text.\n"
        << "  linvar --version\n      Shows the version of Linvar, the Qt it is built with and runs on, and\n"
        << "      the zxing-cpp it reads with.\n";
}

// Whether encode may draw text or a PDF page, which need Qt's GUI part (fonts, a platform);
// a raster or SVG symbol without text needs neither, and starts several times faster without
// them. Erring towards the GUI costs only time: an argument that merely looks like one of
// these (a content "--text" or ending in "pdf") still works.
bool encodeNeedsGui(int argc, char *argv[])
{
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument = QByteArray(argv[i]).toLower();
        if (argument == "--text" || argument.endsWith("pdf"))
            return true;
    }
    return false;
}

// The arguments as QCoreApplication gives them, for a process that makes none.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // encode draws text and PDF pages, which need Qt's GUI part; it never shows a window.
    const bool encode = argc > 1 && qstrcmp(argv[1], "encode") == 0;
    const bool gui = encode && encodeNeedsGui(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (gui) {
        Cli::keepLibraryMessagesOff();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app.reset(new QGuiApplication(argc, argv));
    } else if (encode) {
        // Any other encode runs without an application object: its event dispatcher and set-up
        // serve nothing here. Its one effect that matters is the C library's locale taken from
        // the environment, as Qt's application takes it: the arguments are decoded in it.
        std::setlocale(LC_ALL, "");
    } else {
        // scan finds its module beside the tool, through the application's directory.
        app.reset(new QCoreApplication(argc, argv));
    }
    const QStringList arguments = (app ? app->arguments() : argumentsOf(argc, argv)).mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream out(stdout);
        printUsage(out);
        return ExitOk;
    }
    if (command == QLatin1String("--version")) {
        QTextStream out(stdout);
        // Qt's version when built and when running may differ; the reader is the scan module's.
        out << "linvar " << LINVAR_VERSION << '\n'
            << "built with Qt " << QT_VERSION_STR << ", running on Qt " << qVersion() << '\n'
            << "reads with zxing-cpp " << ScanModule::readerVersion() << '\n';
        // The symbologies through libzint are there only when the library was built with it.
        if (!Linvar::isBarcodeTypeAvailable(Linvar::TypeMicroQRCode))
            out << "built without libzint: its symbologies (microqr ... japanpost) refuse every content\n";
        return ExitOk;
    }
    if (command == QLatin1String("encode")) {
        QList<QByteArray> raw;
        for (int i = 2; i < argc; ++i)
            raw.append(QByteArray(argv[i]));
        return runEncode(arguments.mid(1), raw);
    }
    if (command == QLatin1String("scan"))
        return ScanModule::runScan(arguments.mid(1));

    QTextStream err(stderr);
    if (command.isEmpty())
        err << "linvar: no command given\n";
    else
        err << "linvar: unknown command '" << command << "'\n";
    printUsage(err);
    return ExitUsage;
}
