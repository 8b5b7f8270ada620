// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SCANOUTPUT_H
#define LINVAR_TOOL_SCANOUTPUT_H

#include "scanresult.h"

#include <QJsonObject>
#include <QString>

// How linvar scan shows what it found. Decoded content is whatever the symbol holds, so it is
// never printed raw (see Cli::escaped()): it could end a line and forge the next one, or move the
// terminal's cursor.
namespace ScanOutput {

// The result as the lines under a file name: format, content and rectangle, or "no barcode
// found"; each line indented by two spaces.
QStringList lines(const Linvar::ScanResult &result);

// The result as one JSON object: format, "text" or "bytes" (hex), and "rect"; or "found": false.
QJsonObject json(const Linvar::ScanResult &result);

// object as one line of compact JSON, every character that does not print (U+2028, U+0085,
// bidirectional overrides, ...) written as \uNNNN.
QString jsonLine(const QJsonObject &object);
// Prints jsonLine(object).
void printJson(const QJsonObject &object);

// The name of format, as in Linvar::Format ("QRCode"), or "unknown" for Micro QR and the like.
QString formatName(Linvar::Format::BarcodeFormat format);

} // namespace ScanOutput

#endif
