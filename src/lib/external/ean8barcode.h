// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_EAN8BARCODE_H
#define LINVAR_EAN8BARCODE_H

#include "zxingonedbarcode.h"

namespace Linvar {

/// EAN-8 from 7 digits (the check digit is added) or 8 (the check digit is verified), with
/// quiet zones of 7 modules on both sides. Anything else is refused with a reason.
class LINVAR_EXPORT Ean8Barcode : public ZXingOneDBarcode
{
public:
    Ean8Barcode();
    ~Ean8Barcode() override;
};

} // namespace Linvar

#endif
