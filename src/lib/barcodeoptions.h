// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BARCODEOPTIONS_H
#define LINVAR_BARCODEOPTIONS_H

#include "barcodefactory.h"
#include "linvar_export.h"
#include "optionlimits.h"

#include <QFont>
#include <QSharedDataPointer>

namespace Linvar {

class AbstractBarcode;
class BarcodeOptionsData;

/// The options a generator can take, as one value: what the QML item and the tool hold and
/// hand to whichever generator they have, through applyTo(). Each option starts at its default
/// (Limits) and counts as set once its setter is called.
class LINVAR_EXPORT BarcodeOptions
{
public:
    /// The options, to ask isSet() and to name the one applyTo() found no use for.
    enum Option : quint8 {
        NoOption = 0,
        QuietZone,
        BarHeight,
        Gs1,
        ShowText,
        TextFont,
        QuietZoneMarks,
        ErrorCorrection,
        MinimumVersion,
        MinimumLayers,
        DataMatrixShape,
        AztecEncodingMode,
    };

    BarcodeOptions();
    BarcodeOptions(const BarcodeOptions &other);            ///< A copy sharing other's data.
    BarcodeOptions &operator=(const BarcodeOptions &other); ///< Shares other's data.
    ~BarcodeOptions();

    bool isSet(Option option) const; ///< Whether the option's setter was called.

    int quietZone() const;               ///< AbstractBarcode::quietZone()
    void setQuietZone(int modules);      ///< Sets quietZone(); the option counts as set.
    int barHeight() const;               ///< AbstractBarcode::barHeight()
    void setBarHeight(int rows);         ///< Sets barHeight(); the option counts as set.
    bool isGs1() const;                  ///< AbstractBarcode::isGs1()
    void setGs1(bool gs1);               ///< Sets isGs1(); the option counts as set.
    bool showText() const;               ///< AbstractBarcode::showText()
    void setShowText(bool show);         ///< Sets showText(); the option counts as set.
    QFont textFont() const;              ///< AbstractBarcode::textFont() once set; the generator's own before
    void setTextFont(const QFont &font); ///< Sets textFont(); the option counts as set.
    bool quietZoneMarks() const;         ///< AbstractBarcode::quietZoneMarks()
    void setQuietZoneMarks(bool marks);  ///< Sets quietZoneMarks(); the option counts as set.
    /// QR Code 1 to 4 (QRCodeBarcode::ErrorCorrection L to H), PDF417 0 to 8, Aztec 5 to 90
    /// (percent); -1, the default, and values outside a type's range leave its own choice.
    int errorCorrection() const;
    void setErrorCorrection(int level);  ///< Sets errorCorrection(); the option counts as set.
    int minimumVersion() const;          ///< QR Code, MinQrVersion to MaxQrVersion; 0 for any
    void setMinimumVersion(int version); ///< Sets minimumVersion(); the option counts as set.
    int minimumLayers() const;           ///< Aztec, MinAztecLayers to MaxAztecLayers; 0 for any
    void setMinimumLayers(int layers);   ///< Sets minimumLayers(); the option counts as set.
    int dataMatrixShape() const;         ///< DataMatrixBarcode::Shape; square by default
    void setDataMatrixShape(int shape);  ///< Sets dataMatrixShape(); the option counts as set.

    int aztecEncodingMode() const;       ///< AztecBarcode::EncodingMode; greedy by default
    void setAztecEncodingMode(int mode); ///< Sets aztecEncodingMode(); the option counts as set.

    /// Gives barcode every option, each to the generators it is for (unset ones at their
    /// defaults). The first option that was set but that barcode has no use for, or NoOption.
    Option applyTo(AbstractBarcode *barcode) const;

    /// The bar height of the symbology's usual proportion, in modules, for a symbol columns
    /// modules wide (quiet zones included): EAN-13, UPC-A and UPC-E 69 (22.85 mm at 0.33 mm),
    /// EAN-8 55, ITF 32 (ITF-14 at 1.016 mm), GS1-128 64 (31.75 mm at 0.495 mm), other linear
    /// symbologies 15 % of their length and at least 32; 1 for matrix types.
    static int standardBarHeight(BarcodeType type, bool gs1, int columns);

private:
    QSharedDataPointer<BarcodeOptionsData> d;
};

} // namespace Linvar

#endif
