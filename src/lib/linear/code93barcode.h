// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_CODE93BARCODE_H
#define LINVAR_CODE93BARCODE_H

#include "abstractbarcode.h"

#include <QList>

namespace Linvar {

/// Code 93 with the full-ASCII extension (characters 0 to 127) and its check characters C and K.
/// Content with a character or byte above 127, or longer than 100000 characters, is refused: a
/// null image, and errorString() names the reason.
class LINVAR_EXPORT Code93Barcode : public AbstractBarcode
{
public:
    Code93Barcode();
    ~Code93Barcode() override;

protected:
    QImage paintImage(const QSizeF &size) override;

private:
    /// The nine modules of symbol character id (0 to 47), true for a bar; empty for other ids.
    LINVAR_NO_EXPORT static QList<bool> sequenceForID(int id);
};

} // namespace Linvar

#endif
