#include "format.h"

#include <BarcodeFormat.h>

namespace Linvar {
namespace Format {

namespace {

struct FormatPair {
    ZXing::BarcodeFormat zxing;
    BarcodeFormat format;
};

// The one mapping between the two enumerations; the first row has no bit to test.
constexpr FormatPair FormatTable[] = {
    {ZXing::BarcodeFormat::None, NoFormat},
    {ZXing::BarcodeFormat::Aztec, Aztec},
    {ZXing::BarcodeFormat::Codabar, Codabar},
    {ZXing::BarcodeFormat::Code39, Code39},
    {ZXing::BarcodeFormat::Code93, Code93},
    {ZXing::BarcodeFormat::Code128, Code128},
    {ZXing::BarcodeFormat::DataBar, DataBar},
    {ZXing::BarcodeFormat::DataBarExpanded, DataBarExpanded},
    {ZXing::BarcodeFormat::DataMatrix, DataMatrix},
    {ZXing::BarcodeFormat::EAN8, EAN8},
    {ZXing::BarcodeFormat::EAN13, EAN13},
    {ZXing::BarcodeFormat::ITF, ITF},
    {ZXing::BarcodeFormat::MaxiCode, MaxiCode},
    {ZXing::BarcodeFormat::PDF417, PDF417},
    {ZXing::BarcodeFormat::QRCode, QRCode},
    {ZXing::BarcodeFormat::UPCA, UPCA},
    {ZXing::BarcodeFormat::UPCE, UPCE},
};

} // namespace

ZXing::BarcodeFormats toZXing(BarcodeFormats formats)
{
    ZXing::BarcodeFormats result;
    for (const FormatPair &pair : FormatTable) {
        if (pair.format != NoFormat && formats.testFlag(pair.format))
            result |= pair.zxing;
    }
    return result;
}

BarcodeFormat toFormat(ZXing::BarcodeFormat format)
{
    for (const FormatPair &pair : FormatTable) {
        if (pair.zxing == format)
            return pair.format;
    }
    return NoFormat;
}

} // namespace Format
} // namespace Linvar
