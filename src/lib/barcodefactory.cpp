// SPDX-License-Identifier: BSD-3-Clause
#include "barcodefactory.h"
#include "generatorheaders_p.h"
#include "symbologytable_p.h"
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

} // namespace

// A row's generator by its engine: those this library writes are named after the row's type key
// (QRCode: QRCodeBarcode), libzint's rows share ZintBarcode.
#define LINVAR_GENERATOR_Own(typeId) new typeId##Barcode
#define LINVAR_GENERATOR_Qrencode(typeId) new typeId##Barcode
#define LINVAR_GENERATOR_Dmtx(typeId) new typeId##Barcode
#define LINVAR_GENERATOR_ZXing(typeId) new typeId##Barcode
#define LINVAR_GENERATOR_Zint(typeId) new ZintBarcode(Type##typeId)
#define LINVAR_CREATE(typeId, type, formatId, format, engine, capabilities, title, aliases) \
    case Type##typeId: \
        return LINVAR_GENERATOR_##engine(typeId);

AbstractBarcode *createBarcode(BarcodeType type)
{
    switch (type) {
        LINVAR_SYMBOLOGIES(LINVAR_CREATE)
    case TypeNone:
        break;
    }
    return nullptr;
}

#undef LINVAR_CREATE
#undef LINVAR_GENERATOR_Own
#undef LINVAR_GENERATOR_Qrencode
#undef LINVAR_GENERATOR_Dmtx
#undef LINVAR_GENERATOR_ZXing
#undef LINVAR_GENERATOR_Zint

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
