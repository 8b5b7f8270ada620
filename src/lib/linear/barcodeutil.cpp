// SPDX-License-Identifier: BSD-3-Clause
#include "barcodeutil.h"

namespace Linvar {

// Turns nine pattern characters into booleans in order; anything but '1' counts as false,
// unchecked.
QList<bool> BarCodeUtil::barSequence(const char *pattern)
{
    QList<bool> bars;
    bars.reserve(9);
    for (int i = 0; i < 9; ++i)
        bars.append(pattern[i] == '1');
    return bars;
}

} // namespace Linvar
