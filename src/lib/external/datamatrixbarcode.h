#ifndef LINVAR_DATAMATRIXBARCODE_H
#define LINVAR_DATAMATRIXBARCODE_H

#include "abstractbarcode.h"

namespace Linvar {

// Data Matrix, encoded and sized by libdmtx, with a margin of two modules. Contents longer than
// 1200 characters (or bytes) are refused. Text beyond ASCII is written as UTF-8 without an ECI,
// which libdmtx cannot write.
class LINVAR_EXPORT DataMatrixBarcode : public AbstractBarcode
{
public:
    DataMatrixBarcode();
    ~DataMatrixBarcode() override;

protected:
    QImage paintImage(const QSizeF &size) override;
};

} // namespace Linvar

#endif
