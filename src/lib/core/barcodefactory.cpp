/*
 * Makes a new generator on the heap for a BarcodeType, which the caller then owns; a type outside
 * the four cases gives nullptr.
 */
#include "barcodefactory.h"
#include "aztecbarcode.h"
#include "code128barcode.h"
#include "code39barcode.h"
#include "code93barcode.h"

namespace Linvar {

AbstractBarcode *createBarcode(BarcodeType type)
{
    switch (type) {
    case TypeAztec:
        return new AztecBarcode;
    case TypeCode39:
        return new Code39Barcode;
    case TypeCode93:
        return new Code93Barcode;
    case TypeCode128:
        return new Code128Barcode;
    default:
        return nullptr;
    }
}

} // namespace Linvar
