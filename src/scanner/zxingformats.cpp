// SPDX-License-Identifier: BSD-3-Clause
#include "zxingformats_p.h"

#include <array>

namespace Linvar {
namespace ZXingReader {

namespace {

using ZX = ZXing::BarcodeFormat;

// One row a format: the reader's formats it searches (up to three variants) and reports.
struct FormatRow {
    Format::BarcodeFormat format;
    std::array<ZX, 3> zxing;
};

#if ZXING_VERSION_MAJOR >= 3
// 3.x names a symbology and its variants apart: DataBar's omnidirectional and stacked forms
// are the scanner's DataBar, its expanded forms DataBarExpanded; Micro QR and rMQR are
// variants of QR Code that the scanner names on their own, and Code 39's full-ASCII reading
// is a variant of its own (see toZXing).
constexpr FormatRow FormatTable[] = {
    {Format::Aztec, {ZX::Aztec}},
    {Format::Codabar, {ZX::Codabar}},
    {Format::Code39, {ZX::Code39Std}},
    {Format::Code93, {ZX::Code93}},
    {Format::Code128, {ZX::Code128}},
    {Format::DataBar, {ZX::DataBarOmni, ZX::DataBarStk, ZX::DataBarStkOmni}},
    {Format::DataBarExpanded, {ZX::DataBarExp, ZX::DataBarExpStk}},
    {Format::DataMatrix, {ZX::DataMatrix}},
    {Format::EAN8, {ZX::EAN8}},
    {Format::EAN13, {ZX::EAN13}},
    {Format::ITF, {ZX::ITF}},
    {Format::MaxiCode, {ZX::MaxiCode}},
    {Format::PDF417, {ZX::PDF417, ZX::CompactPDF417}},
    {Format::QRCode, {ZX::QRCodeModel1, ZX::QRCodeModel2}},
    {Format::UPCA, {ZX::UPCA}},
    {Format::UPCE, {ZX::UPCE}},
    {Format::MicroQRCode, {ZX::MicroQRCode}},
    {Format::RMQRCode, {ZX::RMQRCode}},
};

// What the reader reports beyond the variants it was asked for: a symbology's own value for
// its plain variant (Code 39, QR Code), the variants of ITF and Aztec.
Format::BarcodeFormat reportedAs(ZX format)
{
    switch (format) {
    case ZX::Code39:
    case ZX::Code39Ext:
        return Format::Code39;
    case ZX::QRCode:
        return Format::QRCode;
    case ZX::ITF14:
        return Format::ITF;
    case ZX::AztecCode:
    case ZX::AztecRune:
        return Format::Aztec;
    case ZX::DataBar:
        return Format::DataBar;
    default:
        return Format::NoFormat;
    }
}

void add(ZXing::BarcodeFormats *set, ZX format)
{
    std::vector<ZX> formats(set->begin(), set->end());
    formats.push_back(format);
    *set = ZXing::BarcodeFormats(std::move(formats));
}
#else
// 2.x names every format by the bit Format gives it.
constexpr FormatRow FormatTable[] = {
    {Format::Aztec, {ZX::Aztec}},
    {Format::Codabar, {ZX::Codabar}},
    {Format::Code39, {ZX::Code39}},
    {Format::Code93, {ZX::Code93}},
    {Format::Code128, {ZX::Code128}},
    {Format::DataBar, {ZX::DataBar}},
    {Format::DataBarExpanded, {ZX::DataBarExpanded}},
    {Format::DataMatrix, {ZX::DataMatrix}},
    {Format::EAN8, {ZX::EAN8}},
    {Format::EAN13, {ZX::EAN13}},
    {Format::ITF, {ZX::ITF}},
    {Format::MaxiCode, {ZX::MaxiCode}},
    {Format::PDF417, {ZX::PDF417}},
    {Format::QRCode, {ZX::QRCode}},
    {Format::UPCA, {ZX::UPCA}},
    {Format::UPCE, {ZX::UPCE}},
    {Format::MicroQRCode, {ZX::MicroQRCode}},
    {Format::RMQRCode, {ZX::RMQRCode}},
};

constexpr bool sameBits()
{
    for (const FormatRow &row : FormatTable) {
        if (int(row.zxing[0]) != int(row.format))
            return false;
    }
    return true;
}
static_assert(sameBits(), "Format::BarcodeFormat equals zxing-cpp 2.x's formats bit for bit");

Format::BarcodeFormat reportedAs(ZX)
{
    return Format::NoFormat;
}

void add(ZXing::BarcodeFormats *set, ZX format)
{
    *set |= format;
}
#endif

} // namespace

ZXing::BarcodeFormats toZXing(Format::BarcodeFormats formats, bool code39FullAscii)
{
    ZXing::BarcodeFormats result;
    for (const FormatRow &row : FormatTable) {
        if (!formats.testFlag(row.format))
            continue;
        for (const ZX format : row.zxing) {
            if (format != ZX::None)
                add(&result, format);
        }
#if ZXING_VERSION_MAJOR >= 3
        if (row.format == Format::Code39 && code39FullAscii)
            add(&result, ZX::Code39Ext);
#endif
    }
    Q_UNUSED(code39FullAscii)
    return result;
}

Format::BarcodeFormat toFormat(ZXing::BarcodeFormat format)
{
    if (format == ZX::None)
        return Format::NoFormat;
    for (const FormatRow &row : FormatTable) {
        for (const ZX variant : row.zxing) {
            if (variant == format)
                return row.format;
        }
    }
    return reportedAs(format);
}

} // namespace ZXingReader
} // namespace Linvar
