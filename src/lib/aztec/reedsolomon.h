// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_REEDSOLOMON_H
#define LINVAR_REEDSOLOMON_H

#include "linvar_export.h"

#include "bitvector.h"

namespace Linvar {

class ReedSolomonPrivate;

/// A building block of the Aztec generator, kept public so that it can be checked on its own;
/// applications need it only to compute check symbols of their own. Systematic Reed–Solomon
/// encoder over GF(2^m): returns only the check symbols, which the
/// caller appends after the data. The generator's roots are α^1 .. α^symbolCount.
class LINVAR_EXPORT ReedSolomon
{
public:
    /// polynom: the field's primitive polynomial with its top term (0x43 is x^6 + x + 1);
    /// m is taken from its highest bit, 2 to 12. symbolCount: check symbols per encode, 1 to
    /// 2^m - 2. Other arguments, or a polynomial that is not primitive, make an instance whose
    /// encode gives an empty result; a warning says why.
    ReedSolomon(int polynom, int symbolCount);
    ~ReedSolomon();

    /// Reads data as m-bit symbols, most significant bit first (a trailing partial symbol is
    /// ignored), and returns symbolCount check symbols of m bits, highest power of x first.
    /// Empty, with a warning, when data and check symbols exceed the 2^m - 1 of a code word.
    BitVector encode(const BitVector &data) const;

private:
    Q_DISABLE_COPY(ReedSolomon)
    ReedSolomonPrivate *const d;
};

} // namespace Linvar

#endif
