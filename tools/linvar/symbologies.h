// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SYMBOLOGIES_H
#define LINVAR_TOOL_SYMBOLOGIES_H

#include "barcodefactory.h"

#include <QString>

// The tool's symbology names, all from the libraries' one parser: encode --type by
// Linvar::barcodeTypeFromName, scan --formats by Linvar::Format::fromName (symbologyformats.h).
// Both ignore case, '-', '_' and spaces and take the same aliases ("qr", "QRCode", "EAN-13").
namespace Symbologies {

// The generator a name means; TypeNone for an unknown name.
Linvar::BarcodeType typeFromName(const QString &name);

// encode's short names ("qr, datamatrix, ..."), for the message on an unknown type.
QString typeNames();

} // namespace Symbologies

#endif
