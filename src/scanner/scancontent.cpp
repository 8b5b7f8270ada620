// SPDX-License-Identifier: BSD-3-Clause
#include "scancontent_p.h"

#include "../lib/core/gs1aitable_p.h"

namespace Linvar {
namespace ScanContent {

namespace {

// Controls that text and data carriers hold: EOT, tab to carriage return, escape and the four
// separators FS, GS, RS and US. Any other control, or bytes that are not UTF-8, make content
// binary.
bool isTextControl(uchar byte)
{
    return byte == 0x04 || (byte >= 0x09 && byte <= 0x0d) || (byte >= 0x1b && byte <= 0x1f);
}

constexpr QChar GroupSeparator(0x1d);

bool allDigits(const QString &digits)
{
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !digits.isEmpty();
}

} // namespace

bool readsAsText(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if ((byte < 0x20 && !isTextControl(byte)) || byte == 0x7f)
            return false;
    }
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool isPlainText(const QString &text)
{
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if ((code < 0x20 && !isTextControl(uchar(code))) || (code >= 0x7f && code <= 0x9f))
            return false;
    }
    return true;
}

QString gs1HumanReadable(const QString &text)
{
    QString readable;
    int at = 0;
    while (at < text.size()) {
        const QString prefix = text.mid(at, 2);
        if (prefix.size() < 2 || !allDigits(prefix))
            return QString();
        // The generators' table of AIs tells where the AI ends and whether its data has a
        // fixed length.
        const Gs1::AiPrefix &row = Gs1::AiPrefixes.rows[prefix.toInt()];
        const QString ai = text.mid(at, row.aiDigits);
        if (!row.aiDigits || ai.size() < row.aiDigits || !allDigits(ai))
            return QString();
        int end = row.fixedLength ? at + row.fixedLength : text.indexOf(GroupSeparator, at);
        if (end < 0)
            end = text.size();
        if (end > text.size() || end <= at + row.aiDigits)
            return QString();
        const QString data = text.mid(at + row.aiDigits, end - at - row.aiDigits);
        if (data.contains(GroupSeparator))
            return QString();
        readable += QLatin1Char('(') + ai + QLatin1Char(')') + data;
        at = end;
        // A separator may follow fixed-length data too.
        if (at < text.size() && text.at(at) == GroupSeparator)
            ++at;
    }
    return readable;
}

} // namespace ScanContent
} // namespace Linvar
