// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SCANOUTPUT_H
#define LINVAR_TOOL_SCANOUTPUT_H

#include "scanresult.h"

#include <QJsonObject>
#include <QString>

// How linvar scan shows what it found. Decoded content is whatever the symbol holds, so it is
// never printed raw: it could end a line and forge the next one, or move the terminal's cursor.
namespace ScanOutput {

// text with every control character written out: \n, \r, \t and \\ as in C, other C0 and C1
// controls as \xNN, format characters and line or paragraph separators (bidirectional
// overrides, zero-width characters, U+2028) and lone surrogates as \u{NNNN}.
QString escaped(const QString &text);

// The result as the lines under a file name: format, content and rectangle, or "no barcode
// found"; each line indented by two spaces.
QStringList lines(const Linvar::ScanResult &result);

// The result as one JSON object: format, "text" or "bytes" (hex), and "rect"; or "found": false.
QJsonObject json(const Linvar::ScanResult &result);

// object as one line of compact JSON.
void printJson(const QJsonObject &object);

// The name of format, as in Linvar::Format ("QRCode"), or "unknown" for Micro QR and the like.
QString formatName(Linvar::Format::BarcodeFormat format);

} // namespace ScanOutput

#endif
