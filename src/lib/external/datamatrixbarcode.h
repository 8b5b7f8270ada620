// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_DATAMATRIXBARCODE_H
#define LINVAR_DATAMATRIXBARCODE_H

#include "abstractbarcode.h"

namespace Linvar {

class DataMatrixBarcodePrivate;

/// Data Matrix, encoded and sized by libdmtx, with a margin of two modules. Contents longer than
/// 1200 characters (or bytes) are refused. Text beyond ASCII is written as UTF-8 without an ECI,
/// which libdmtx cannot write.
class LINVAR_EXPORT DataMatrixBarcode : public AbstractBarcode
{
public:
    /// Which of the symbol sizes libdmtx may choose from; the smallest of them that holds the
    /// content is taken.
    enum Shape : quint8 {
        ShapeSquare = 0,      ///< 10 × 10 to 144 × 144, the default
        ShapeRectangular = 1, ///< 8 × 18 to 16 × 48; longer content is refused
        ShapeAutomatic = 2,   ///< square or rectangular, whichever is smaller
    };

    DataMatrixBarcode(); ///< A Data Matrix generator with the default settings.
    ~DataMatrixBarcode() override;

    /// The sizes the symbol may take; ShapeSquare by default.
    Shape shape() const;
    /// Sets shape().
    void setShape(Shape shape);

protected:
    QImage paintImage(const QSizeF &size) override;

private:
    Q_DISABLE_COPY(DataMatrixBarcode)
    DataMatrixBarcodePrivate *const d_ptr;
};

} // namespace Linvar

#endif
