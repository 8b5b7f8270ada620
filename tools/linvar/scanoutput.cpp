// SPDX-License-Identifier: BSD-3-Clause
#include "scanoutput.h"
#include "cli.h"

#include <QJsonDocument>

namespace ScanOutput {

// Turns a scan result into indented text lines or a JSON object, and a JSON object into one
// printable line. lines() and json() branch alike: hasContent() first, then hasText() to choose
// between text and hex bytes, with the format named by formatName(). They differ in where text is
// escaped: lines() does it at once through Cli::escaped(), while json() stores it raw and leaves
// that to jsonLine(), which printJson() goes through.
QString formatName(Linvar::Format::BarcodeFormat format)
{
    const QString name = Linvar::Format::name(format);
    return format != Linvar::Format::NoFormat && !name.isEmpty() ? name : QStringLiteral("unknown");
}

QStringList lines(const Linvar::ScanResult &result)
{
    if (!result.hasContent())
        return {QStringLiteral("  no barcode found")};
    // Format at index 0, content at index 1: ScanReport::symbolLines() inserts its GS1 lines at
    // index 2 and relies on this order.
    QStringList out{QStringLiteral("  format: %1").arg(formatName(result.format()))};
    if (result.hasText())
        out << QStringLiteral("  text: %1").arg(Cli::escaped(result.text()));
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
    // "found" is already in, so a result without content gives {"found":false} and no other key.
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

QString jsonLine(const QJsonObject &object)
{
    // Compact JSON escapes the C0 controls; what else does not print (DEL, C1 controls such as
    // U+0085, U+2028 and U+2029, which common line splitters break at, format characters) is
    // escaped here. Outside ASCII the text holds nothing but string content, where \u is valid.
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QString out;
    out.reserve(json.size());
    for (int i = 0; i < json.size(); ++i) {
        const QChar c = json.at(i);
        uint code = c.unicode();
        int length = 1;
        // A surrogate pair is judged as one code point, since its halves alone would both count as
        // Other_Surrogate and every emoji would be escaped. An unpaired half keeps length 1 and is
        // escaped for that category.
        if (c.isHighSurrogate() && i + 1 < json.size() && json.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, json.at(i + 1));
            length = 2;
        }
        const QChar::Category category = QChar::category(code);
        const bool hidden = code >= 0x7f
            && (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate
                || category == QChar::Separator_Line || category == QChar::Separator_Paragraph);
        for (int k = 0; k < length; ++k) {
            if (hidden)
                out += QStringLiteral("\\u%1").arg(json.at(i + k).unicode(), 4, 16, QLatin1Char('0'));
            else
                out += json.at(i + k);
        }
        i += length - 1;
    }
    return out;
}

void printJson(const QJsonObject &object)
{
    Cli::print(jsonLine(object));
}

} // namespace ScanOutput
