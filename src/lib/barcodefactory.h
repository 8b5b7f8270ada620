// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BARCODEFACTORY_H
#define LINVAR_BARCODEFACTORY_H

#include "linvar_export.h"

#include <QtGlobal>

namespace Linvar {

class AbstractBarcode;

/// The symbologies createBarcode() knows; the values are stable.
enum BarcodeType : qint32 {
    TypeNone = 0,
    TypeQRCode = 1,
    TypeDataMatrix = 2,
    TypeAztec = 3,
    TypeCode39 = 4,
    TypeCode93 = 5,
    TypeCode128 = 6,
    TypePdf417 = 7,
    TypeEan13 = 8,
    TypeEan8 = 9,
    TypeUpcA = 10,
    TypeUpcE = 11,
    TypeItf = 12,
    TypeCodabar = 13,
};

/// A new generator for type, owned by the caller, or nullptr for TypeNone and unknown values.
LINVAR_EXPORT AbstractBarcode *createBarcode(BarcodeType type);

} // namespace Linvar

#endif
