#include "barcodefactory.h"
#include "aztecbarcode.h"
#include "code39barcode.h"

namespace Linvar {

AbstractBarcode *createBarcode(BarcodeType type)
{
    switch (type) {
    case TypeAztec:
        return new AztecBarcode;
    case TypeCode39:
        return new Code39Barcode;
    default:
        return nullptr;
    }
}

} // namespace Linvar
