// SPDX-License-Identifier: BSD-3-Clause
#include "cli.h"

#include <QRegularExpression>
#include <QTextStream>
#include <QtGlobal>

#include <cstdio>

namespace Cli {

namespace {

void writeLine(const QString &message)
{
    QString line = message;
    line.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QTextStream(stderr) << "linvar: " << line << '\n';
}

void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        writeLine(message);
}

} // namespace

int fail(const QString &message)
{
    writeLine(message);
    return ExitUsage;
}

void keepLibraryMessagesOff()
{
    qInstallMessageHandler(dropMessage);
}

void print(const QString &line)
{
    QTextStream(stdout) << line << '\n';
}

void printRaw(const char *text)
{
    QTextStream(stdout) << text;
}

bool asksForHelp(const QStringList &arguments)
{
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

QByteArray parseHex(const QString &text, bool *ok)
{
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    *ok = hex.match(digits).hasMatch();
    return *ok ? QByteArray::fromHex(digits.toLatin1()) : QByteArray();
}

QSize parseSize(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})[xX](\\d{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QSize();
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

QString sizeText(const QSizeF &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace Cli
