// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ITFBARCODE_H
#define LINVAR_ITFBARCODE_H

#include "zxingonedbarcode.h"

namespace Linvar {

/// Interleaved 2 of 5 from an even count of digits, 2 to 80, encoded as given (no check digit is
/// added), with quiet zones of 10 modules on both sides. Anything else is refused with a reason.
class LINVAR_EXPORT ItfBarcode : public ZXingOneDBarcode
{
public:
    ItfBarcode();
    ~ItfBarcode() override;
};

} // namespace Linvar

#endif
