#ifndef LINVAR_QRCODEBARCODE_H
#define LINVAR_QRCODEBARCODE_H

#include "abstractbarcode.h"

namespace Linvar {

// QR Code, encoded by libqrencode at the highest of the levels Q, M and L that holds the
// content, with a quiet zone of four modules. Text is trimmed; text beyond ASCII is written as
// UTF-8 behind an ECI that names it. Bytes holding a control character other than white space
// go as one 8-bit segment at level L.
class LINVAR_EXPORT QRCodeBarcode : public AbstractBarcode
{
public:
    QRCodeBarcode();
    ~QRCodeBarcode() override;

protected:
    QImage paintImage(const QSizeF &size) override;
};

} // namespace Linvar

#endif
