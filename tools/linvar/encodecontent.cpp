// SPDX-License-Identifier: BSD-3-Clause
#include "encodecontent.h"
#include "cli.h"

#include "abstractbarcode.h"

#include <QFile>

#include <cstdio>

namespace EncodeContent {

QByteArray readStandardInput()
{
    // An open failure and an empty input both give an empty array, so a caller cannot tell them
    // apart here.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

QString fromBytes(const QByteArray &input, bool bytes, QString *error)
{
    QString reason;
    // Decoding runs with --bytes too, as hexadecimal digits are plain ASCII; only the message
    // differs. The error is written on failure alone, so the caller passes in an empty string and
    // tests that.
    const QString content = Cli::decodeUtf8(input, &reason);
    if (!reason.isEmpty()) {
        *error = bytes ? QStringLiteral("--bytes needs hexadecimal content")
                       : QStringLiteral("CONTENT is not UTF-8 text: %1; use --bytes with hexadecimal "
                                        "for content that is not text")
                             .arg(reason);
    }
    return content;
}

QString set(Linvar::AbstractBarcode &barcode, const QString &content, bool bytes)
{
    if (content.isEmpty())
        return QStringLiteral("CONTENT is empty");
    if (!bytes) {
        barcode.setData(content);
        return QString();
    }
    bool ok = false;
    const QByteArray data = Cli::parseHex(content, &ok);
    if (!ok)
        return QStringLiteral("--bytes needs hexadecimal content");
    // Reached when the text was not empty but parsed to no bytes, such as two spaces, which the
    // first check lets through.
    if (data.isEmpty())
        return QStringLiteral(
            "--bytes content holds nothing but white space; give each byte as two hex digits");
    barcode.setData(data);
    return QString();
}

} // namespace EncodeContent
