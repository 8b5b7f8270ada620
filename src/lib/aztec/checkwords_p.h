// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_AZTEC_CHECKWORDS_P_H
#define LINVAR_AZTEC_CHECKWORDS_P_H

#include "linvar_export.h"

#include "bitvector.h"
#include "stuffing_p.h"

namespace Linvar {
namespace Aztec {

// Leading zero bits, the stuffed data words and their check words: exactly capacity bits.
// Empty, with a warning, when size is invalid or stuffed is not whole code words that leave
// room for at least one check word.
LINVAR_AUTOTEST_EXPORT BitVector symbolBits(const SymbolSize &size, const BitVector &stuffed);

// Layer count and data word count with their check symbols: 28 bits compact, 40 full. Empty,
// with a warning, when size is invalid or dataWords is outside 1 to what its field can count.
LINVAR_AUTOTEST_EXPORT BitVector modeMessage(const SymbolSize &size, int dataWords);

} // namespace Aztec
} // namespace Linvar

#endif
