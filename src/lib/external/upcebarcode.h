// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_UPCEBARCODE_H
#define LINVAR_UPCEBARCODE_H

#include "zxingonedbarcode.h"

namespace Linvar {

/// UPC-E from 7 digits, the number system 0 or 1 and six digits (the check digit, that of the
/// UPC-A number they stand for, is added), or 8 (the check digit is verified), with quiet zones
/// of 9 modules on the left and 7 on the right. Anything else is refused with a reason.
class LINVAR_EXPORT UpcEBarcode : public ZXingOneDBarcode
{
public:
    UpcEBarcode();
    ~UpcEBarcode() override;
};

} // namespace Linvar

#endif
