#include "zxingonedbarcode.h"
#include "zxingutil.h"

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

#include <stdexcept>
#include <type_traits>

namespace Linvar {

static_assert(std::is_same_v<Ean13Barcode, ZXingOneDBarcode<ZXing::BarcodeFormat::EAN13>>,
              "Ean13Barcode must name the EAN-13 format");

template<ZXing::BarcodeFormat Format>
ZXingOneDBarcode<Format>::~ZXingOneDBarcode() = default;

template<ZXing::BarcodeFormat Format>
QImage ZXingOneDBarcode<Format>::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    try {
        const QVariant content = data().isEmpty() ? QVariant(byteArrayData()) : QVariant(data());
        // 1 × 1 is smaller than any symbol: the writer returns one row, one element a module.
        const ZXing::BitMatrix matrix =
            ZXing::MultiFormatWriter(Format).encode(ZXingUtil::toStdWString(content), 1, 1);
        return ZXingUtil::toImage(matrix, foregroundColor(), backgroundColor());
    } catch (const std::invalid_argument &) {
        return QImage(); // content the writer cannot encode, such as a wrong check digit
    }
}

template class ZXingOneDBarcode<ZXing::BarcodeFormat::EAN13>;

} // namespace Linvar
