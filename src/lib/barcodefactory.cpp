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
#include "symbologytable_p.h"
#include "upcabarcode.h"
#include "upcebarcode.h"
#include "upus10barcode.h"
#include "zintbarcode.h"
#include "zintutil_p.h"

namespace Linvar {

namespace {

// Every row's type and format keys are checked against the enumerations here and in the
// scanner's format.cpp: a row that names a key with another value does not build.
#define LINVAR_CHECK_TYPE(typeId, type, formatId, format, engine, capabilities, title, aliases) \
    static_assert(Type##typeId == type, "BarcodeType Type" #typeId " differs from its row");
LINVAR_SYMBOLOGIES(LINVAR_CHECK_TYPE)
#undef LINVAR_CHECK_TYPE
static_assert(SymbologyTable::RowCount == TypeUpuS10, "one row per BarcodeType value");

} // namespace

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
    case TypeUpuS10:
        return new UpuS10Barcode;
    default:
        break;
    }
    const SymbologyTable::Row *row = SymbologyTable::forType(type);
    if (row && row->engine == SymbologyTable::Engine::Zint)
        return new ZintBarcode(type);
    return nullptr;
}

QList<BarcodeType> barcodeTypes()
{
    QList<BarcodeType> types;
    for (const SymbologyTable::Row &row : SymbologyTable::Rows)
        types.append(BarcodeType(row.type));
    return types;
}

QString barcodeTypeName(BarcodeType type)
{
    const SymbologyTable::Row *row = SymbologyTable::forType(type);
    return row ? SymbologyTable::shortName(*row) : QString();
}

BarcodeType barcodeTypeFromName(const QString &name)
{
    const SymbologyTable::Row *row = SymbologyTable::find(name);
    return row ? BarcodeType(row->type) : TypeNone;
}

bool isBarcodeTypeAvailable(BarcodeType type)
{
    const SymbologyTable::Row *row = SymbologyTable::forType(type);
    return row && (row->engine != SymbologyTable::Engine::Zint || ZintUtil::isAvailable());
}

} // namespace Linvar
