// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_QRCODEBARCODE_H
#define LINVAR_QRCODEBARCODE_H

#include "abstractbarcode.h"

namespace Linvar {

class QRCodeBarcodePrivate;

/// QR Code, encoded by libqrencode at the highest of the levels Q, M and L that holds the
/// content, with a quiet zone of four modules. Text is trimmed; text beyond ASCII is written as
/// UTF-8 behind an ECI that names it. Bytes holding a control character other than white space
/// go as one 8-bit segment at level L. A level or a minimum version set here replaces those
/// choices; content that does not fit them is refused.
class LINVAR_EXPORT QRCodeBarcode : public AbstractBarcode
{
public:
    /// Share of the code words that can be restored: L about 7 %, M 15 %, Q 25 %, H 30 %.
    enum ErrorCorrection : quint8 {
        ErrorCorrectionAutomatic = 0, ///< Q, M or L as the content allows, as described above
        ErrorCorrectionL = 1,         ///< level L only
        ErrorCorrectionM = 2,         ///< level M only
        ErrorCorrectionQ = 3,         ///< level Q only
        ErrorCorrectionH = 4,         ///< level H only
    };

    QRCodeBarcode(); ///< A QR Code generator with the default settings.
    ~QRCodeBarcode() override;

    /// The error-correction level; ErrorCorrectionAutomatic by default.
    ErrorCorrection errorCorrection() const;
    /// Sets errorCorrection().
    void setErrorCorrection(ErrorCorrection level);
    /// The smallest version (1 to 40, side 21 to 177 modules) the symbol may have; a larger one
    /// when the content needs it; 0, the default, for the smallest that holds it. Other values
    /// are ignored.
    int minimumVersion() const;
    /// Sets minimumVersion().
    void setMinimumVersion(int version);

protected:
    QImage paintImage(const QSizeF &size) override;

private:
    Q_DISABLE_COPY(QRCodeBarcode)
    QRCodeBarcodePrivate *const d_ptr;
};

} // namespace Linvar

#endif
