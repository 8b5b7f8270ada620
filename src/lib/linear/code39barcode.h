// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_CODE39BARCODE_H
#define LINVAR_CODE39BARCODE_H

#include "abstractbarcode.h"

namespace Linvar {

/// Code 39 without check character: digits, upper-case letters, space and - . $ / + %.
/// Lower case is upper-cased. Content with any other character, or longer than 100000
/// characters, is refused: a null image, and errorString() names the reason.
class LINVAR_EXPORT Code39Barcode : public AbstractBarcode
{
public:
    Code39Barcode();
    ~Code39Barcode() override;

protected:
    QImage paintImage(const QSizeF &size) override;
};

} // namespace Linvar

#endif
