// SPDX-License-Identifier: BSD-3-Clause
#include "barcodeoptions.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "datamatrixbarcode.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"
#include "stuffing_p.h"

#include <QSharedData>

#include <algorithm>

namespace Linvar {

// The Aztec encoder keeps its own copies of the limits, beside the stages that use them.
static_assert(Limits::MaxAztecLayers == Aztec::FullMaxLayers, "Aztec layers");
static_assert(Limits::MinAztecCorrection == Aztec::MinErrorCorrectionPercent, "Aztec correction");
static_assert(Limits::MaxAztecCorrection == Aztec::MaxErrorCorrectionPercent, "Aztec correction");
static_assert(Limits::DefaultAztecCorrection == Aztec::DefaultErrorCorrectionPercent, "Aztec correction");

// Shared by copies of a BarcodeOptions: QSharedDataPointer counts the references and gives a copy
// its own data at the first non-const access, so a setter on one value leaves the others as they
// were.
class BarcodeOptionsData : public QSharedData
{
public:
    // NoOption is 0 and no setter marks it, so bit 0 stays clear; QuietZone is 1 and sets the
    // value 2. The 32 bits limit Option to values up to 31.
    quint32 m_set = 0; // bit n for Option n
    int m_quietZone = Limits::DefaultQuietZone;
    int m_barHeight = Limits::DefaultBarHeight;
    bool m_gs1 = false;
    bool m_showText = false;
    QFont m_textFont;
    bool m_quietZoneMarks = false;
    // 0 is a real PDF417 level, so the unset value has to be negative to lie outside every range
    // applyTo() checks.
    int m_errorCorrection = -1;
    int m_minimumVersion = Limits::DefaultQrVersion;
    int m_minimumLayers = Limits::DefaultAztecLayers;
    int m_dataMatrixShape = DataMatrixBarcode::ShapeSquare;
    int m_aztecEncodingMode = AztecBarcode::EncodingGreedy;
};

namespace {

bool within(int value, int minimum, int maximum)
{
    return value >= minimum && value <= maximum;
}

} // namespace

BarcodeOptions::BarcodeOptions()
    : d(new BarcodeOptionsData)
{
}

BarcodeOptions::BarcodeOptions(const BarcodeOptions &other) = default;
BarcodeOptions &BarcodeOptions::operator=(const BarcodeOptions &other) = default;
BarcodeOptions::~BarcodeOptions() = default;

bool BarcodeOptions::isSet(Option option) const
{
    return d->m_set & (1u << option);
}

// Writes a getter and its setter. The setter stores the value as given, without a range check, and
// marks the option even when the value equals the default.
#define LINVAR_OPTION(type, getter, setter, member, option) \
    type BarcodeOptions::getter() const \
    { \
        return d->member; \
    } \
    void BarcodeOptions::setter(type value) \
    { \
        d->member = value; \
        d->m_set |= 1u << option; \
    }

LINVAR_OPTION(int, quietZone, setQuietZone, m_quietZone, QuietZone)
LINVAR_OPTION(int, barHeight, setBarHeight, m_barHeight, BarHeight)
LINVAR_OPTION(bool, isGs1, setGs1, m_gs1, Gs1)
LINVAR_OPTION(bool, showText, setShowText, m_showText, ShowText)
LINVAR_OPTION(bool, quietZoneMarks, setQuietZoneMarks, m_quietZoneMarks, QuietZoneMarks)
LINVAR_OPTION(int, errorCorrection, setErrorCorrection, m_errorCorrection, ErrorCorrection)
LINVAR_OPTION(int, minimumVersion, setMinimumVersion, m_minimumVersion, MinimumVersion)
LINVAR_OPTION(int, minimumLayers, setMinimumLayers, m_minimumLayers, MinimumLayers)
LINVAR_OPTION(int, dataMatrixShape, setDataMatrixShape, m_dataMatrixShape, DataMatrixShape)
LINVAR_OPTION(int, aztecEncodingMode, setAztecEncodingMode, m_aztecEncodingMode, AztecEncodingMode)

#undef LINVAR_OPTION

QFont BarcodeOptions::textFont() const
{
    return d->m_textFont;
}

void BarcodeOptions::setTextFont(const QFont &font)
{
    d->m_textFont = font;
    d->m_set |= 1u << TextFont;
}

// Everything is handed over even after an option without use is found. The result follows the
// order of the checks below, not that of the enumeration: with DataMatrixShape and
// AztecEncodingMode both set, a QR Code reports AztecEncodingMode.
BarcodeOptions::Option BarcodeOptions::applyTo(AbstractBarcode *barcode) const
{
    // A null barcode gives the same result as one that had a use for every set option.
    if (!barcode)
        return NoOption;
    Option unused = NoOption;
    // Keeps the first hit only; options left at their defaults are never reported.
    const auto notFor = [&](Option option) {
        if (unused == NoOption && isSet(option))
            unused = option;
    };
    const bool linear = barcode->dimensions() == AbstractBarcode::DimensionsOneD;
    barcode->setQuietZone(d->m_quietZone);
    barcode->setBarHeight(d->m_barHeight);
    if (!linear)
        notFor(BarHeight);
    barcode->setGs1(d->m_gs1);
    // A matrix symbology refuses text itself, with its reason in errorString().
    barcode->setShowText(d->m_showText);
    // The other shared options are passed on even when unset, which puts a reused generator back
    // to their defaults. An unset font is only a default QFont and would replace the generator's
    // own, so it is held back.
    if (isSet(TextFont))
        barcode->setTextFont(d->m_textFont);
    barcode->setQuietZoneMarks(d->m_quietZoneMarks);

    const int level = d->m_errorCorrection;
    auto *qr = dynamic_cast<QRCodeBarcode *>(barcode);
    auto *pdf417 = dynamic_cast<Pdf417Barcode *>(barcode);
    auto *aztec = dynamic_cast<AztecBarcode *>(barcode);
    auto *dataMatrix = dynamic_cast<DataMatrixBarcode *>(barcode);
    if (qr) {
        // The one level is read on each symbology's own scale, so it is checked before the cast: 7
        // suits PDF417 but makes a QR Code choose automatically.
        const bool valid = within(level, QRCodeBarcode::ErrorCorrectionL, QRCodeBarcode::ErrorCorrectionH);
        qr->setErrorCorrection(valid ? QRCodeBarcode::ErrorCorrection(level) : QRCodeBarcode::ErrorCorrectionAutomatic);
        qr->setMinimumVersion(d->m_minimumVersion);
    } else if (pdf417) {
        pdf417->setErrorCorrectionLevel(
            within(level, Limits::MinPdf417Level, Limits::MaxPdf417Level) ? level : Limits::DefaultPdf417Level);
    } else if (aztec) {
        aztec->setErrorCorrectionPercent(within(level, Limits::MinAztecCorrection, Limits::MaxAztecCorrection)
                                             ? level
                                             : Limits::DefaultAztecCorrection);
        aztec->setMinimumLayers(d->m_minimumLayers);
        aztec->setEncodingMode(AztecBarcode::EncodingMode(d->m_aztecEncodingMode));
    } else if (dataMatrix) {
        dataMatrix->setShape(DataMatrixBarcode::Shape(d->m_dataMatrixShape));
    }
    // Data Matrix is reported here too, as its branch takes no level. A level that is merely out
    // of range is not: 9 on a QR Code becomes automatic and counts as used.
    if (!qr && !pdf417 && !aztec)
        notFor(ErrorCorrection);
    if (!qr)
        notFor(MinimumVersion);
    if (!aztec) {
        notFor(MinimumLayers);
        notFor(AztecEncodingMode);
    }
    if (!dataMatrix)
        notFor(DataMatrixShape);
    return unused;
}

int BarcodeOptions::standardBarHeight(BarcodeType type, bool gs1, int columns)
{
    switch (type) {
    case TypeEan13:
    case TypeUpcA:
    case TypeUpcE:
        return 69;
    case TypeEan8:
        return 55;
    case TypeItf:
        return 32;
    case TypeCode128:
        // Only GS1 content has a fixed height; plain Code 128 goes on to the rule by length.
        if (gs1)
            return 64;
        Q_FALLTHROUGH();
    case TypeCode39:
    case TypeCode93:
    case TypeCodabar:
        // Adding 50 before the division rounds to the nearest module: 250 columns give 3800 / 100
        // = 38, while 200 give 30, raised to 32. The upper limit is applied last, so it also
        // bounds very wide symbols.
        return std::min(Limits::MaxBarHeight, std::max(32, (columns * 15 + 50) / 100));
    default:
        break;
    }
    return Limits::DefaultBarHeight;
}

} // namespace Linvar
