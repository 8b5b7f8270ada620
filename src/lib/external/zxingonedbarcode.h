#ifndef LINVAR_ZXINGONEDBARCODE_H
#define LINVAR_ZXINGONEDBARCODE_H

#include "abstractbarcode.h"

namespace ZXing {
// Declared, not defined, so that this header needs no zxing-cpp headers; the definition in
// <ZXing/BarcodeFormat.h> is compatible with it.
enum class BarcodeFormat;
}

namespace Linvar {

// A linear symbology of the zxing-cpp writer, encoded at its smallest scale: one pixel a module,
// one row, the writer's quiet zone. Content the writer refuses gives a null image.
template<ZXing::BarcodeFormat Format>
class LINVAR_EXPORT ZXingOneDBarcode : public AbstractBarcode
{
public:
    ZXingOneDBarcode()
        : AbstractBarcode(DimensionsOneD)
    {
    }
    ~ZXingOneDBarcode() override;

protected:
    QImage paintImage(const QSizeF &size) override;
};

// EAN-13, the one instantiation the library provides: 512 is ZXing::BarcodeFormat::EAN13.
using Ean13Barcode = ZXingOneDBarcode<ZXing::BarcodeFormat(512)>;
extern template class ZXingOneDBarcode<ZXing::BarcodeFormat(512)>;

} // namespace Linvar

#endif
