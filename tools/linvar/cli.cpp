#include "cli.h"

#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace Cli {

int fail(const QString &message)
{
    QTextStream(stderr) << "linvar: " << message << '\n';
    return ExitUsage;
}

void print(const QString &line)
{
    QTextStream(stdout) << line << '\n';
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
