// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ZXINGONEDBARCODE_H
#define LINVAR_ZXINGONEDBARCODE_H

#include "abstractbarcode.h"

namespace Linvar {

class ZXingOneDBarcodePrivate;

/// A linear symbology of the zxing-cpp writer, encoded at its smallest scale: one pixel a module,
/// one row, with the quiet zones its standard asks for. Content the writer refuses gives a null
/// image. The format is chosen by the library's subclasses, such as Ean13Barcode.
class LINVAR_EXPORT ZXingOneDBarcode : public AbstractBarcode
{
public:
    ~ZXingOneDBarcode() override;

protected:
    /// Takes ownership of dd, which names the writer's format and the quiet zones.
    explicit ZXingOneDBarcode(ZXingOneDBarcodePrivate *dd);
    QImage paintImage(const QSizeF &size) override;

private:
    Q_DISABLE_COPY(ZXingOneDBarcode)
    ZXingOneDBarcodePrivate *const d_ptr;
};

} // namespace Linvar

#endif
