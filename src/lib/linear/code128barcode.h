// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_CODE128BARCODE_H
#define LINVAR_CODE128BARCODE_H

#include "abstractbarcode.h"
#include "bitvector.h"

namespace Linvar {

/// Code 128 over code sets A, B and C, chosen by a fixed look-ahead rule, with the modulo-103
/// check symbol. Bytes 128 to 255 are sent with FNC4 before each; a text content is taken as
/// Latin-1. Text beyond Latin-1, or content longer than 60000 characters, is refused: a null
/// image, and errorString() names the reason.
class LINVAR_EXPORT Code128Barcode : public AbstractBarcode
{
public:
    Code128Barcode();
    ~Code128Barcode() override;

    /// An encoding step kept public for checking; applications call toImage() instead.
    /// The modules of the whole symbol for data, true for a bar, from the start symbol to the
    /// end of the stop pattern and without quiet zones; empty for empty data and for data longer
    /// than 60000 bytes.
    BitVector encode(const QByteArray &data) const;

protected:
    QImage paintImage(const QSizeF &size) override;
};

} // namespace Linvar

#endif
