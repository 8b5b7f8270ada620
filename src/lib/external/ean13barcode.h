// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_EAN13BARCODE_H
#define LINVAR_EAN13BARCODE_H

#include "zxingonedbarcode.h"

namespace Linvar {

/// EAN-13 from 12 digits (the check digit is added) or 13 (the check digit is verified), with
/// the quiet zones GS1 requires: 11 modules on the left, 7 on the right. Anything else is
/// refused with a reason.
class LINVAR_EXPORT Ean13Barcode : public ZXingOneDBarcode
{
public:
    Ean13Barcode();
    ~Ean13Barcode() override;

protected:
    QImage paintImage(const QSizeF &size) override;
};

} // namespace Linvar

#endif
