// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SYMBOLOGIES_H
#define LINVAR_TOOL_SYMBOLOGIES_H

#include "barcodefactory.h"

#include <QString>
#include <QStringList>

// The one vocabulary of symbology names for encode --type and scan --formats.
namespace Symbologies {

struct Symbology {
    const char *format;   // the scanner's Format key, as scan prints it
    const char *typeName; // the name encode lists, or nullptr when encode has no generator
    Linvar::BarcodeType type;
};

// The symbology a name means, or nullptr. Names are matched without regard to case, '-' or
// '_': a Format key ("QRCode", "EAN13"), encode's name ("qr", "ean13") or the other long
// forms ("qrcode", "EAN-13") all name the same one.
const Symbology *find(const QString &name);

// encode's names ("qr, datamatrix, ..."), for the message on an unknown type.
QString typeNames();
// The scanner's Format keys ("Aztec, Codabar, ..."), for the message on an unknown format.
QString formatNames();

} // namespace Symbologies

#endif
