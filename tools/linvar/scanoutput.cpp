// SPDX-License-Identifier: BSD-3-Clause
#include "scanoutput.h"
#include "cli.h"

#include <QJsonDocument>

namespace ScanOutput {

namespace {

bool shownAsIs(uint code, QChar::Category category)
{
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

QString formatName(Linvar::Format::BarcodeFormat format)
{
    const QString name = Linvar::Format::name(format);
    return format != Linvar::Format::NoFormat && !name.isEmpty() ? name : QStringLiteral("unknown");
}

QStringList lines(const Linvar::ScanResult &result)
{
    if (!result.hasContent())
        return {QStringLiteral("  no barcode found")};
    QStringList out{QStringLiteral("  format: %1").arg(formatName(result.format()))};
    if (result.hasText())
        out << QStringLiteral("  text: %1").arg(escaped(result.text()));
    else
        out << QStringLiteral("  bytes: %1").arg(QString::fromLatin1(result.binaryData().toHex(' ')));
    const QRect rect = result.boundingRect();
    out << QStringLiteral("  rectangle: %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    return out;
}

QJsonObject json(const Linvar::ScanResult &result)
{
    QJsonObject object;
    object.insert(QStringLiteral("found"), result.hasContent());
    if (!result.hasContent())
        return object;
    object.insert(QStringLiteral("format"), formatName(result.format()));
    if (result.hasText())
        object.insert(QStringLiteral("text"), result.text());
    else
        object.insert(QStringLiteral("bytes"), QString::fromLatin1(result.binaryData().toHex()));
    const QRect rect = result.boundingRect();
    object.insert(QStringLiteral("rect"),
                  QJsonObject{{QStringLiteral("x"), rect.x()},
                              {QStringLiteral("y"), rect.y()},
                              {QStringLiteral("width"), rect.width()},
                              {QStringLiteral("height"), rect.height()}});
    return object;
}

void printJson(const QJsonObject &object)
{
    // Compact JSON escapes every control character, so an object is always one line.
    Cli::print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace ScanOutput
