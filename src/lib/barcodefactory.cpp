// SPDX-License-Identifier: BSD-3-Clause
#include "barcodefactory.h"
#include "aztecbarcode.h"
#include "codabarbarcode.h"
#include "code128barcode.h"
#include "code39barcode.h"
#include "code93barcode.h"
#include "datamatrixbarcode.h"
#include "ean13barcode.h"
#include "ean8barcode.h"
#include "itfbarcode.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"
#include "upcabarcode.h"
#include "upcebarcode.h"

namespace Linvar {

AbstractBarcode *createBarcode(BarcodeType type)
{
    switch (type) {
    case TypeQRCode:
        return new QRCodeBarcode;
    case TypeDataMatrix:
        return new DataMatrixBarcode;
    case TypeAztec:
        return new AztecBarcode;
    case TypeCode39:
        return new Code39Barcode;
    case TypeCode93:
        return new Code93Barcode;
    case TypeCode128:
        return new Code128Barcode;
    case TypePdf417:
        return new Pdf417Barcode;
    case TypeEan13:
        return new Ean13Barcode;
    case TypeEan8:
        return new Ean8Barcode;
    case TypeUpcA:
        return new UpcABarcode;
    case TypeUpcE:
        return new UpcEBarcode;
    case TypeItf:
        return new ItfBarcode;
    case TypeCodabar:
        return new CodabarBarcode;
    default:
        return nullptr;
    }
}

} // namespace Linvar
