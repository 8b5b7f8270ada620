// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ZINTBARCODE_H
#define LINVAR_ZINTBARCODE_H

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QString>

namespace Linvar {

class ZintBarcodePrivate;

/// The symbologies Linvar makes through libzint (TypeMicroQRCode to TypeJapanPost): libzint
/// encodes and checks the content, Linvar paints the modules. Single-row symbols are linear (one
/// pixel high, human-readable text where the symbology has one); stacked, matrix and postal
/// symbols are two-dimensional, each row of bars as many pixels high as its height in modules.
/// MaxiCode's hexagons are drawn at MaxiCodePixelsPerModule cache pixels a module, so that its
/// quietZone() and the size hints count those pixels (its default quiet zone is one module). A
/// refusal names libzint's reason in errorString(); a build without libzint refuses every content
/// and says so.
class LINVAR_EXPORT ZintBarcode : public AbstractBarcode
{
public:
    /// A generator for type; a type outside TypeMicroQRCode to TypeJapanPost refuses every content.
    explicit ZintBarcode(BarcodeType type);
    ~ZintBarcode() override;

    /// The symbology, as constructed.
    BarcodeType type() const;

    /// Micro QR Code M1 to M4 (1 to 4), rMQR size (1 to 38, R7×43 to R17×139 in libzint's order),
    /// Han Xin version (1 to 84); 0, the default, takes the smallest that holds the content.
    /// Other values are ignored.
    int version() const;
    /// Sets version().
    void setVersion(int version);
    /// Micro QR Code L, M or Q (1 to 3), rMQR M or H (2 or 4), Han Xin L1 to L4 (1 to 4); 0, the
    /// default, the symbology's own choice. Other values are ignored.
    int errorCorrection() const;
    /// Sets errorCorrection().
    void setErrorCorrection(int level);
    /// Columns of MicroPDF417 (1 to 4 data columns), compact PDF417 (1 to 30 data columns) and
    /// Codablock-F (9 to 67 characters a row, HIBC included); 0, the default, lets libzint choose.
    /// Other values are ignored.
    int columns() const;
    /// Sets columns().
    void setColumns(int columns);
    /// GS1 DataBar Expanded Stacked: segments a row, an even number from 2 to 22; 0, the
    /// default, takes libzint's choice (4). Other values are ignored.
    int segmentsPerRow() const;
    /// Sets segmentsPerRow().
    void setSegmentsPerRow(int segments);
    /// MaxiCode mode 2 to 6; 0, the default, takes mode 4, or 2 or 3 with a structured carrier
    /// message (2 for a numeric postcode). Other values are ignored.
    int maxiCodeMode() const;
    /// Sets maxiCodeMode().
    void setMaxiCodeMode(int mode);
    /// MaxiCode's structured carrier message for modes 2 and 3: the postcode (up to 9 digits, or
    /// 6 characters of code set A), the ISO 3166 country number (0 to 999) and the service class
    /// (0 to 999); an empty postcode clears it.
    void setStructuredCarrierMessage(const QString &postcode, int country, int serviceClass);
    /// The postcode of the structured carrier message; empty without one.
    QString postcode() const;
    /// The country number of the structured carrier message.
    int country() const;
    /// The service class of the structured carrier message.
    int serviceClass() const;
    /// GS1 Composite: the GS1-128 linear component, GS1 element strings written as
    /// "(01)09501101530003"; the content is the composite (two-dimensional) component.
    QString linearComponent() const;
    /// Sets linearComponent().
    void setLinearComponent(const QString &elements);

    static constexpr int MaxVersion = 84;             ///< The largest version() (Han Xin).
    static constexpr int MaxColumns = 67;             ///< The largest columns() (Codablock-F).
    static constexpr int MaxSegmentsPerRow = 22;      ///< The largest segmentsPerRow().
    static constexpr int MaxiCodePixelsPerModule = 6; ///< MaxiCode's cache pixels a module.

protected:
    QImage paintImage(const QSizeF &size) override;

private:
    Q_DISABLE_COPY(ZintBarcode)
    ZintBarcodePrivate *const d_ptr;
};

} // namespace Linvar

#endif
