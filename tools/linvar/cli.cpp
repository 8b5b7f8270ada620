// SPDX-License-Identifier: BSD-3-Clause
#include "cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QtGlobal>

#include <cmath>
#include <cstdio>

namespace Cli {

namespace {

// Both fail() and dropMessage() end here. Callers hand over raw text, since a message escaped
// beforehand would have its backslashes doubled.
void writeLine(const QString &message)
{
    QTextStream(stderr) << "linvar: " << escaped(message) << '\n';
}

bool shownAsIs(uint code, QChar::Category category)
{
    // A backslash is written out too. Otherwise a real newline and the two characters "\n" in the
    // content would look the same on the terminal.
    if (code == '\\')
        return false;
    switch (category) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// The length of the UTF-8 character that starts at data[i], 0 when none does: overlong forms,
// surrogates and code points beyond U+10FFFF are no characters.
int utf8Length(const uchar *data, qsizetype size, qsizetype i)
{
    // The caller guarantees i < size. Continuation bytes (0x80 to 0xbf) and the leads 0xc0 and
    // 0xc1, which could only begin overlong forms, match no branch below and give 0.
    const uchar lead = data[i];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a second byte below 0xa0 would encode something under U+0800, an overlong
        // form; after 0xed one above 0x9f would be a surrogate.
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // 0xf0 0x90 begins at U+10000, the first code point that needs four bytes, and 0xf4 0x8f
        // ends at U+10FFFF.
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // The length test has to come first: it keeps data[i + 1] and the loop below inside the buffer
    // when the text ends in the middle of a character.
    if (i + length > size || data[i + 1] < low || data[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((data[i + k] & 0xc0) != 0x80)
            return 0;
    }
    return length;
}

void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        writeLine(message);
}

} // namespace

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        uint code = text.at(i).unicode();
        int length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        if (shownAsIs(code, QChar::category(code))) {
            out += QStringView(text).mid(i, length);
        } else {
            switch (code) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (code < 0x100)
                    out += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
                else
                    out += QStringLiteral("\\u{%1}").arg(code, 4, 16, QLatin1Char('0'));
            }
        }
        i += length - 1;
    }
    return out;
}

QString decodeUtf8(const QByteArray &text, QString *error)
{
    const auto *data = reinterpret_cast<const uchar *>(text.constData());
    // Checking comes before decoding because QString::fromUtf8 replaces bad bytes without
    // reporting them. For the bytes 41 c3 28 the walk stops at i = 1, and the error names byte 2
    // (0xc3), the lead whose second byte does not fit.
    for (qsizetype i = 0; i < text.size();) {
        const int length = utf8Length(data, text.size(), i);
        if (length == 0) {
            *error = QStringLiteral("byte %1 (0x%2) is no part of a UTF-8 character")
                         .arg(i + 1)
                         .arg(uint(data[i]), 2, 16, QLatin1Char('0'));
            return QString();
        }
        i += length;
    }
    error->clear();
    // The size given keeps NUL and what follows it, on Qt 5 too.
    QString decoded = QString::fromUtf8(text.constData(), int(text.size()));
    // Null is the failure result, so a successful decode must not leave here as null.
    if (decoded.isNull())
        decoded = QLatin1String("");
    return decoded;
}

int fail(const QString &message)
{
    writeLine(message);
    return ExitUsage;
}

void loadNoPlugins()
{
    QCoreApplication::setLibraryPaths(QStringList());
}

bool isPngFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened or holds fewer than eight bytes compares unequal and gives
    // false.
    return file.open(QIODevice::ReadOnly) && file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8);
}

void keepLibraryMessagesOff()
{
    qInstallMessageHandler(dropMessage);
}

void print(const QString &line)
{
    // The temporary stream flushes when it is destroyed, so each line is out before the next call.
    // Nothing is escaped here; callers do that for names they quote.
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
    // QByteArray::fromHex skips characters it does not know, so the whole text is checked first.
    // Empty text matches and gives an empty array with ok true.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    *ok = hex.match(digits).hasMatch();
    return *ok ? QByteArray::fromHex(digits.toLatin1()) : QByteArray();
}

QSize parseSize(const QString &text)
{
    // Six digits at most keep toInt() far from overflow. "120x50" gives 120 by 50; "0x50" matches
    // the pattern but is turned down by the test for positive sides.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})[xX](\\d{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QSize();
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

QString sizeText(const QSizeF &size)
{
    const auto whole = [](qreal value) {
        // Every size the tool prints is a whole number of pixels; 'f' never switches to exponents.
        return QString::number(value, 'f', value == std::floor(value) ? 0 : 2);
    };
    return whole(size.width()) + QLatin1Char('x') + whole(size.height());
}

} // namespace Cli
