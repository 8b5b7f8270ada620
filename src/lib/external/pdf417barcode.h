// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_PDF417BARCODE_H
#define LINVAR_PDF417BARCODE_H

#include "abstractbarcode.h"

namespace Linvar {

class Pdf417BarcodePrivate;

/// PDF417, encoded by the zxing-cpp writer at its smallest scale with a margin of two elements.
/// Bytes are encoded as binary; text beyond Latin-1 as UTF-8, marked by an ECI. Content longer
/// than 2710 characters (the most a symbol holds) is refused.
class LINVAR_EXPORT Pdf417Barcode : public AbstractBarcode
{
public:
    Pdf417Barcode(); ///< A PDF417 generator with the default settings.
    ~Pdf417Barcode() override;

    /// The error-correction level, 0 to 8 (2 to 512 check words); -1, the default, leaves the
    /// choice to the writer. Other values are ignored.
    int errorCorrectionLevel() const;
    /// Sets errorCorrectionLevel().
    void setErrorCorrectionLevel(int level);

    /// Columns of data code words, 2 to 30; 0, the default, leaves the choice to the writer.
    /// Other values are ignored. Content that does not fit is refused.
    int columns() const;
    /// Sets columns().
    void setColumns(int columns);
    /// Rows, 3 to 90; 0, the default, leaves the choice to the writer. Other values are ignored.
    int rows() const;
    /// Sets rows().
    void setRows(int rows);
    /// Whether the symbol is compact PDF417, without right row indicators and with a shorter
    /// stop pattern, for narrow labels; false by default.
    bool isCompact() const;
    /// Sets isCompact().
    void setCompact(bool compact);

protected:
    QImage paintImage(const QSizeF &size) override;

private:
    Q_DISABLE_COPY(Pdf417Barcode)
    Pdf417BarcodePrivate *const d_ptr;
};

} // namespace Linvar

#endif
