// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SYMBOLOGIES_H
#define LINVAR_TOOL_SYMBOLOGIES_H

#include "barcodefactory.h"
#include "format.h"

#include <QString>

// The tool's symbology names, all from the libraries' one parser: encode --type by
// Linvar::barcodeTypeFromName, scan --formats by Linvar::Format::fromName. Both ignore case,
// '-', '_' and spaces and take the same aliases ("qr", "QRCode", "EAN-13").
namespace Symbologies {

// The generator a name means; TypeNone for an unknown name.
Linvar::BarcodeType typeFromName(const QString &name);
// The scanner format a name means; NoFormat for an unknown name or one the scanner does not read.
Linvar::Format::BarcodeFormat formatFromName(const QString &name);

// encode's short names ("qr, datamatrix, ..."), for the message on an unknown type.
QString typeNames();
// The scanner's Format keys ("Aztec, Codabar, ..."), for the message on an unknown format.
QString formatNames();

} // namespace Symbologies

#endif
