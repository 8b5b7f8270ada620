// SPDX-License-Identifier: BSD-3-Clause
#include "cli.h"
#include "encodecommand.h"
#include "linvarversion.h"
#include "scancommand.h"
#include "zxingversion_p.h"

#include <QGuiApplication>
#include <QTextStream>

#include <memory>

namespace {

void printUsage(QTextStream &out)
{
    out << "Usage:\n" << EncodeUsage;
    out << ScanUsage;
    out << "  linvar --help\n      Shows this text.\n"
        << "  linvar --version\n      Shows the version of Linvar, the Qt it is built with and runs on, and\n"
        << "      the zxing-cpp it reads with.\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // encode draws text and PDF pages, which need Qt's GUI part; it never shows a window.
    const bool gui = argc > 1 && qstrcmp(argv[1], "encode") == 0;
    if (gui) {
        Cli::keepLibraryMessagesOff();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    const QStringList arguments = app->arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream out(stdout);
        printUsage(out);
        return ExitOk;
    }
    if (command == QLatin1String("--version")) {
        // Qt's version when built and when running may differ; the reader is linked in.
        QTextStream(stdout) << "linvar " << LINVAR_VERSION << '\n'
                            << "built with Qt " << QT_VERSION_STR << ", running on Qt " << qVersion() << '\n'
                            << "reads with zxing-cpp " << Linvar::ZXingReader::version() << '\n';
        return ExitOk;
    }
    if (command == QLatin1String("encode"))
        return runEncode(arguments.mid(1));
    if (command == QLatin1String("scan"))
        return runScan(arguments.mid(1));

    QTextStream err(stderr);
    if (command.isEmpty())
        err << "linvar: no command given\n";
    else
        err << "linvar: unknown command '" << command << "'\n";
    printUsage(err);
    return ExitUsage;
}
