// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_UPCABARCODE_H
#define LINVAR_UPCABARCODE_H

#include "zxingonedbarcode.h"

namespace Linvar {

/// UPC-A from 11 digits (the check digit is added) or 12 (the check digit is verified), with
/// quiet zones of 9 modules on both sides. Anything else is refused with a reason.
class LINVAR_EXPORT UpcABarcode : public ZXingOneDBarcode
{
public:
    UpcABarcode();
    ~UpcABarcode() override;
};

} // namespace Linvar

#endif
