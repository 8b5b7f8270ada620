// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_FORMAT_H
#define LINVAR_SCANNER_FORMAT_H

#include "linvarscanner_export.h"

#include <QFlags>
#include <QObject>
#include <QString>

namespace Linvar {

/// The symbologies the scanner searches for and reports.
namespace Format {
Q_NAMESPACE_EXPORT(LINVARSCANNER_EXPORT)

/// One symbology, a single bit; BarcodeFormats combines them.
enum BarcodeFormat : int {
    NoFormat = 0x0000,        ///< none: nothing was found
    Aztec = 0x0001,           ///< Aztec code
    Codabar = 0x0002,         ///< Codabar
    Code39 = 0x0004,          ///< Code 39
    Code93 = 0x0008,          ///< Code 93
    Code128 = 0x0010,         ///< Code 128
    DataBar = 0x0020,         ///< GS1 DataBar
    DataBarExpanded = 0x0040, ///< GS1 DataBar Expanded
    DataMatrix = 0x0080,      ///< Data Matrix
    EAN8 = 0x0100,            ///< EAN-8
    EAN13 = 0x0200,           ///< EAN-13
    ITF = 0x0400,             ///< Interleaved 2 of 5
    MaxiCode = 0x0800,        ///< MaxiCode
    PDF417 = 0x1000,          ///< PDF417
    QRCode = 0x2000,          ///< QR Code
    UPCA = 0x4000,            ///< UPC-A
    UPCE = 0x8000,            ///< UPC-E
    MicroQRCode = 0x10000,    ///< Micro QR Code
    RMQRCode = 0x20000,       ///< rectangular Micro QR Code (rMQR)
};
Q_ENUM_NS(BarcodeFormat)

Q_DECLARE_FLAGS(BarcodeFormats, BarcodeFormat)
Q_FLAG_NS(BarcodeFormats)

/// The key of format as the enumeration names it ("QRCode", "NoFormat"); empty for a value that
/// is not a single key.
LINVARSCANNER_EXPORT QString name(BarcodeFormat format);
/// The format named name, compared without regard to case, '-', '_' and spaces: its key
/// ("EAN13"), its title ("EAN-13", "QR Code") or an alias ("qr", "databaromni"), the names
/// liblinvar's barcodeTypeFromName() takes too; NoFormat for any other name and for symbologies
/// the scanner does not report ("microqr").
LINVARSCANNER_EXPORT BarcodeFormat fromName(const QString &name);

} // namespace Format
} // namespace Linvar

Q_DECLARE_OPERATORS_FOR_FLAGS(Linvar::Format::BarcodeFormats)

#endif
