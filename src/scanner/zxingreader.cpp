#include "zxingreader_p.h"
#include "scanresult_p.h"

#include <ReadBarcode.h>

#include <climits>
#include <exception>

namespace Linvar {
namespace ZXingReader {

namespace {

struct FormatPair {
    ZXing::BarcodeFormat zxing;
    Format::BarcodeFormat format;
};

// The one mapping between the two enumerations; the first row has no bit to test.
constexpr FormatPair FormatTable[] = {
    {ZXing::BarcodeFormat::None, Format::NoFormat},
    {ZXing::BarcodeFormat::Aztec, Format::Aztec},
    {ZXing::BarcodeFormat::Codabar, Format::Codabar},
    {ZXing::BarcodeFormat::Code39, Format::Code39},
    {ZXing::BarcodeFormat::Code93, Format::Code93},
    {ZXing::BarcodeFormat::Code128, Format::Code128},
    {ZXing::BarcodeFormat::DataBar, Format::DataBar},
    {ZXing::BarcodeFormat::DataBarExpanded, Format::DataBarExpanded},
    {ZXing::BarcodeFormat::DataMatrix, Format::DataMatrix},
    {ZXing::BarcodeFormat::EAN8, Format::EAN8},
    {ZXing::BarcodeFormat::EAN13, Format::EAN13},
    {ZXing::BarcodeFormat::ITF, Format::ITF},
    {ZXing::BarcodeFormat::MaxiCode, Format::MaxiCode},
    {ZXing::BarcodeFormat::PDF417, Format::PDF417},
    {ZXing::BarcodeFormat::QRCode, Format::QRCode},
    {ZXing::BarcodeFormat::UPCA, Format::UPCA},
    {ZXing::BarcodeFormat::UPCE, Format::UPCE},
};
static_assert(sizeof(FormatTable) / sizeof(FormatTable[0]) == 17, "NoFormat and the sixteen formats");

// The published enumeration promises the reader's bits.
constexpr bool sameBits()
{
    for (const FormatPair &pair : FormatTable) {
        if (int(pair.zxing) != int(pair.format))
            return false;
    }
    return true;
}
static_assert(sameBits(), "Format::BarcodeFormat must equal zxing-cpp's formats bit for bit");

constexpr Format::BarcodeFormats EveryFormat = Format::BarcodeFormats(0xffff);

// zxing-cpp 1.4's DataBar readers pair up halves found on different rows and can report a
// symbol that already spans several lines; comparing such a result with a second read of the
// same symbol fails an assertion (Result::operator==) and aborts the process. Asking for one
// line stops the search at the first read, so no second read is ever compared.
constexpr Format::BarcodeFormats PairedRows = Format::BarcodeFormats(Format::DataBar | Format::DataBarExpanded);

ZXing::ImageFormat imageFormat(PixelComponents components)
{
    switch (components) {
    case PixelComponents::RGB: return ZXing::ImageFormat::RGB;
    case PixelComponents::BGR: return ZXing::ImageFormat::BGR;
    case PixelComponents::RGBX: return ZXing::ImageFormat::RGBX;
    case PixelComponents::XRGB: return ZXing::ImageFormat::XRGB;
    case PixelComponents::BGRX: return ZXing::ImageFormat::BGRX;
    case PixelComponents::XBGR: return ZXing::ImageFormat::XBGR;
    case PixelComponents::Lum: break;
    }
    return ZXing::ImageFormat::Lum;
}

// Matrix symbols are located by the edges of their modules, so the far corners lie one past
// the last pixel; linear symbols by the pixels of their first and last bars and the rows read.
// PDF417 has edges across and rows down.
QRect boundingRect(const ZXing::Result &found)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const ZXing::PointI &point : found.position()) {
        left = qMin(left, point.x);
        top = qMin(top, point.y);
        right = qMax(right, point.x);
        bottom = qMax(bottom, point.y);
    }
    const ZXing::BarcodeFormat format = found.format();
    const bool matrix = format == ZXing::BarcodeFormat::QRCode || format == ZXing::BarcodeFormat::MicroQRCode
        || format == ZXing::BarcodeFormat::Aztec || format == ZXing::BarcodeFormat::DataMatrix
        || format == ZXing::BarcodeFormat::MaxiCode;
    const bool edgesAcross = matrix || format == ZXing::BarcodeFormat::PDF417;
    if (edgesAcross && right > left)
        --right;
    if (matrix && bottom > top)
        --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QVariant content(const ZXing::Result &found)
{
    if (found.contentType() != ZXing::ContentType::Text) {
        const ZXing::ByteArray &bytes = found.bytes();
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    }
    QString text = QString::fromStdString(found.text());
    // A DataBar symbol holds the GTIN of application identifier 01, which zxing-cpp 1.4 gives
    // without the identifier; its element string has it.
    if (found.format() == ZXing::BarcodeFormat::DataBar && text.size() == 14)
        text.prepend(QLatin1String("01"));
    return text;
}

ZXing::Result readOnce(const ZXing::ImageView &view, Format::BarcodeFormats formats, bool pairedRows)
{
    ZXing::DecodeHints hints;
    hints.setFormats(toZXing(formats));
    if (pairedRows)
        hints.setMinLineCount(1).setMaxNumberOfSymbols(1);
    return ZXing::ReadBarcode(view, hints);
}

} // namespace

ZXing::BarcodeFormats toZXing(Format::BarcodeFormats formats)
{
    ZXing::BarcodeFormats result;
    for (const FormatPair &pair : FormatTable) {
        if (pair.format != Format::NoFormat && formats.testFlag(pair.format))
            result |= pair.zxing;
    }
    return result;
}

Format::BarcodeFormat toFormat(ZXing::BarcodeFormat format)
{
    for (const FormatPair &pair : FormatTable) {
        if (pair.zxing == format)
            return pair.format;
    }
    return Format::NoFormat;
}

Format::BarcodeFormats searched(Format::BarcodeFormats formats)
{
    // Micro QR is left out of "every format": it has no format here, and its detector in
    // zxing-cpp 1.4 aborts the process on some frames (an assertion in its line fitting).
    return formats ? formats & EveryFormat : EveryFormat;
}

ScanResult read(const ReaderImage &image, Format::BarcodeFormats formats)
{
    const Format::BarcodeFormats wanted = searched(formats);
    // Never hand the reader an empty set: it would search everything, Micro QR included.
    if (!wanted || !image.firstRow || image.width <= 0 || image.height <= 0)
        return ScanResult();
    const ZXing::ImageView view(image.firstRow, image.width, image.height, imageFormat(image.components),
                                image.rowStride, image.pixelStride);
    // An exception cannot cross the event loop; it costs this frame, not the application.
    try {
        ZXing::Result found;
        if (const Format::BarcodeFormats others = wanted & ~PairedRows)
            found = readOnce(view, others, false);
        if (!found.isValid() && (wanted & PairedRows))
            found = readOnce(view, wanted & PairedRows, true);
        if (!found.isValid())
            return ScanResult();
        return ScanResultPrivate::create(content(found), boundingRect(found), toFormat(found.format()));
    } catch (const std::exception &) {
        return ScanResult();
    }
}

Decoding decode(const ReaderImage &image, ZXing::BarcodeFormats formats)
{
    Decoding decoding;
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    // Codabar's start and stop characters are part of what a generator was given.
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Result found = ZXing::ReadBarcode(
        ZXing::ImageView(image.firstRow, image.width, image.height, imageFormat(image.components), image.rowStride,
                         image.pixelStride),
        hints);
    if (!found.isValid()) {
        decoding.error = QString::fromStdString(found.error().msg());
        return decoding;
    }
    decoding.valid = true;
    decoding.format = int(found.format());
    const ZXing::ByteArray &bytes = found.bytes();
    decoding.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    decoding.text = QString::fromStdString(found.text());
    decoding.ecLevel = QString::fromStdString(found.ecLevel());
    decoding.eci = found.hasECI();
    decoding.symbologyIdentifier = QString::fromStdString(found.symbologyIdentifier());
    for (const ZXing::PointI &corner : found.position())
        decoding.corners.append(QPoint(corner.x, corner.y));
    return decoding;
}

} // namespace ZXingReader
} // namespace Linvar
