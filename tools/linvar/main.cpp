#include "cli.h"
#include "encodecommand.h"
#include "linvarversion.h"
#include "scancommand.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

void printUsage(QTextStream &out)
{
    out << "Usage:\n" << EncodeUsage;
    out << ScanUsage;
    out << "  linvar --help\n      Shows this text.\n"
        << "  linvar --version\n      Shows the version of Linvar.\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream out(stdout);
        printUsage(out);
        return ExitOk;
    }
    if (command == QLatin1String("--version")) {
        QTextStream(stdout) << "linvar " << LINVAR_VERSION << '\n';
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
