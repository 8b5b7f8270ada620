// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_CODABARBARCODE_H
#define LINVAR_CODABARBARCODE_H

#include "zxingonedbarcode.h"

namespace Linvar {

/// Codabar from the digits and - $ : / . +, between a start and a stop character A to D
/// (given both or neither; neither gives A at both ends), with quiet zones of 10 modules on both
/// sides. Anything else is refused with a reason.
class LINVAR_EXPORT CodabarBarcode : public ZXingOneDBarcode
{
public:
    CodabarBarcode();
    ~CodabarBarcode() override;
};

} // namespace Linvar

#endif
