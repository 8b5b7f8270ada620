// SPDX-License-Identifier: BSD-3-Clause
#include "scanresult_p.h"
#include "zxingreader_p.h"

#include <ReadBarcode.h>

#include <climits>
#include <cmath>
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

// The formats the mirrored view is read for: zxing-cpp 1.4 reads linear symbols in both
// directions anyway.
constexpr Format::BarcodeFormats TwoDimensional =
    Format::BarcodeFormats(Format::Aztec | Format::DataMatrix | Format::MaxiCode | Format::PDF417 | Format::QRCode);

ZXing::ImageFormat imageFormat(PixelComponents components)
{
    switch (components) {
    case PixelComponents::RGB:
        return ZXing::ImageFormat::RGB;
    case PixelComponents::BGR:
        return ZXing::ImageFormat::BGR;
    case PixelComponents::RGBX:
        return ZXing::ImageFormat::RGBX;
    case PixelComponents::XRGB:
        return ZXing::ImageFormat::XRGB;
    case PixelComponents::BGRX:
        return ZXing::ImageFormat::BGRX;
    case PixelComponents::XBGR:
        return ZXing::ImageFormat::XBGR;
    case PixelComponents::Lum:
        break;
    }
    return ZXing::ImageFormat::Lum;
}

bool isMatrix(ZXing::BarcodeFormat format)
{
    return format == ZXing::BarcodeFormat::QRCode || format == ZXing::BarcodeFormat::MicroQRCode
        || format == ZXing::BarcodeFormat::Aztec || format == ZXing::BarcodeFormat::DataMatrix
        || format == ZXing::BarcodeFormat::MaxiCode;
}

// Matrix symbols are located by the edges of their modules, so the far corners lie one past
// the last pixel; linear symbols by the pixels of their first and last bars and the rows read.
// PDF417 has edges across and rows down.
QRect boundingRect(const QPolygon &corners, ZXing::BarcodeFormat format)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const QPoint &point : corners) {
        left = qMin(left, point.x());
        top = qMin(top, point.y());
        right = qMax(right, point.x());
        bottom = qMax(bottom, point.y());
    }
    const bool matrix = isMatrix(format);
    const bool edgesAcross = matrix || format == ZXing::BarcodeFormat::PDF417;
    if (edgesAcross && right > left)
        --right;
    if (matrix && bottom > top)
        --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Controls that text and data carriers hold: EOT, tab to carriage return, escape and the four
// separators FS, GS, RS and US. Any other control, or bytes that are not UTF-8, make content
// binary.
bool isTextControl(uchar byte)
{
    return byte == 0x04 || (byte >= 0x09 && byte <= 0x0d) || (byte >= 0x1b && byte <= 0x1f);
}

bool readsAsText(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if ((byte < 0x20 && !isTextControl(byte)) || byte == 0x7f)
            return false;
    }
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The content, its type and its GS1 reading. zxing-cpp 1.4 calls any content with a control
// character binary, tabs and line feeds included; such content that is UTF-8 text otherwise
// is given as text here.
void fillContent(const ZXing::Result &found, ScanResultPrivate *fields)
{
    const ZXing::ByteArray &raw = found.bytes();
    const QByteArray bytes(reinterpret_cast<const char *>(raw.data()), int(raw.size()));
    switch (found.contentType()) {
    case ZXing::ContentType::Text:
        fields->m_content = QString::fromStdString(found.text());
        fields->m_contentType = ScanResult::Text;
        break;
    case ZXing::ContentType::GS1:
        fields->m_content = QString::fromStdString(found.text());
        fields->m_contentType = ScanResult::GS1;
        break;
    case ZXing::ContentType::ISO15434:
        fields->m_content = QString::fromStdString(found.text());
        fields->m_contentType = ScanResult::ISO15434;
        break;
    case ZXing::ContentType::Binary:
        if (readsAsText(bytes)) {
            fields->m_content = QString::fromUtf8(bytes);
            fields->m_contentType = ScanResult::Text;
        } else {
            fields->m_content = bytes;
            fields->m_contentType = ScanResult::Binary;
        }
        break;
    case ZXing::ContentType::Mixed:
        fields->m_content = bytes;
        fields->m_contentType = ScanResult::Mixed;
        break;
    case ZXing::ContentType::UnknownECI:
        fields->m_content = bytes;
        fields->m_contentType = ScanResult::UnknownECI;
        break;
    }
    // A DataBar symbol holds the GTIN of application identifier 01, which zxing-cpp 1.4 gives
    // as text without the identifier; its element string has it.
    if (found.format() == ZXing::BarcodeFormat::DataBar && fields->m_contentType == ScanResult::Text
        && fields->m_content.toString().size() == 14) {
        fields->m_content = QString(QLatin1String("01") + fields->m_content.toString());
        fields->m_contentType = ScanResult::GS1;
    }
    if (fields->m_contentType == ScanResult::GS1)
        fields->m_gs1HumanReadable = gs1HumanReadable(fields->m_content.toString());
}

// Where the reader's view lies in the image it was taken from, to bring positions back.
struct Placement {
    int left = 0; // of the region read, in image pixels
    int top = 0;
    int width = 0; // of the region read, in image pixels
    int scale = 1; // image pixels per view pixel
    bool mirrored = false;

    QPoint toImage(const ZXing::PointI &point) const
    {
        // Mirrored views are read for symbols located by module edges only: edge x of the view
        // is edge width - x of the region.
        const int x = mirrored ? width - point.x * scale : point.x * scale;
        return QPoint(left + x, top + point.y * scale);
    }
};

// zxing-cpp 1.4 reads mirrored QR Code and Data Matrix symbols itself, but gives their corners
// in the order of an unmirrored symbol's, each reader its own way; these are the symbol's own.
QPolygon ownCorners(const QPolygon &corners, ZXing::BarcodeFormat format)
{
    if (format == ZXing::BarcodeFormat::QRCode)
        return QPolygon({corners[0], corners[3], corners[2], corners[1]});
    if (format == ZXing::BarcodeFormat::DataMatrix)
        return QPolygon({corners[2], corners[1], corners[0], corners[3]});
    return corners;
}

// The reader's own measure (Quadrilateral::orientation), taken again from the corners in the
// frame, so that it holds for mirrored symbols and views too: the direction from the middle of
// the left edge to the middle of the right edge.
int orientationOf(const QPolygon &corners)
{
    const QPoint centreLine = corners[1] + corners[2] - corners[0] - corners[3];
    if (centreLine.isNull())
        return 0;
    return int(std::lround(std::atan2(centreLine.y(), centreLine.x()) * 180 / M_PI));
}

ScanResult toScanResult(const ZXing::Result &found, const Placement &placement)
{
    ScanResultPrivate fields;
    fillContent(found, &fields);
    for (const ZXing::PointI &point : found.position())
        fields.m_corners << placement.toImage(point);
    if (found.isMirrored())
        fields.m_corners = ownCorners(fields.m_corners, found.format());
    fields.m_boundingRect = boundingRect(fields.m_corners, found.format());
    fields.m_format = toFormat(found.format());
    fields.m_orientation = orientationOf(fields.m_corners);
    fields.m_symbologyIdentifier = QString::fromStdString(found.symbologyIdentifier());
    return ScanResultPrivate::create(fields);
}

ZXing::Binarizer binarizerOf(ScanOptions::Binarizer binarizer)
{
    switch (binarizer) {
    case ScanOptions::Binarizer::GlobalHistogram:
        return ZXing::Binarizer::GlobalHistogram;
    case ScanOptions::Binarizer::FixedThreshold:
        return ZXing::Binarizer::FixedThreshold;
    case ScanOptions::Binarizer::LocalAverage:
        break;
    }
    return ZXing::Binarizer::LocalAverage;
}

ZXing::DecodeHints hintsFor(Format::BarcodeFormats formats, const ScanOptions &options, bool tryHarder)
{
    ZXing::DecodeHints hints;
    hints.setFormats(toZXing(formats))
        .setTryHarder(tryHarder)
        .setTryRotate(options.tryRotate)
        .setTryDownscale(options.tryDownscale)
        .setTryCode39ExtendedMode(options.code39FullAscii)
        .setBinarizer(binarizerOf(options.binarizer))
        .setMaxNumberOfSymbols(uint8_t(qBound(1, options.maxSymbols, 255)));
    return hints;
}

// The region of interest in image pixels; the whole image for an empty region.
QRect regionOf(const ReaderImage &image, const QRectF &region)
{
    const QRect whole(0, 0, image.width, image.height);
    if (region.isEmpty())
        return whole;
    const QRectF scaled(region.x() * image.width, region.y() * image.height, region.width() * image.width,
                        region.height() * image.height);
    return scaled.toAlignedRect() & whole;
}

// Luminance of the region's pixels, light and dark swapped, into scratch.
ZXing::ImageView invertedCopy(const ZXing::ImageView &region, std::vector<uchar> *scratch)
{
    const int width = region.width(), height = region.height();
    scratch->resize(size_t(width) * size_t(height));
    const ZXing::ImageFormat format = region.format();
    const bool lum = format == ZXing::ImageFormat::Lum;
    const int red = ZXing::RedIndex(format), green = ZXing::GreenIndex(format), blue = ZXing::BlueIndex(format);
    uchar *out = scratch->data();
    for (int y = 0; y < height; ++y) {
        const uchar *pixel = region.data(0, y);
        for (int x = 0; x < width; ++x, pixel += region.pixStride())
            *out++ = uchar(255 - (lum ? pixel[0] : ZXing::RGBToLum(pixel[red], pixel[green], pixel[blue])));
    }
    return ZXing::ImageView(scratch->data(), width, height, ZXing::ImageFormat::Lum);
}

// Application identifiers by their first two digits, from the GS1 General Specifications
// (figure 3.2-1 and the table of element strings with predefined length): how many digits the
// identifier has, and the length of the whole element string when the prefix fixes it (0 for
// data of variable length, ended by GS or the end). Prefixes that no identifier uses are 0.
struct AiPrefix {
    quint8 aiDigits;
    quint8 fixedLength;
};
constexpr AiPrefix AiPrefixes[100] = {
    {2, 20}, {2, 16}, {2, 16}, {2, 16}, {2, 18}, {0, 0},  {0, 0},  {0, 0}, {0, 0}, {0, 0}, // 00-09
    {2, 0},  {2, 8},  {2, 8},  {2, 8},  {2, 8},  {2, 8},  {2, 8},  {2, 8}, {2, 8}, {2, 8}, // 10-19
    {2, 4},  {2, 0},  {2, 0},  {3, 0},  {3, 0},  {3, 0},  {3, 0},  {0, 0}, {0, 0}, {0, 0}, // 20-29
    {2, 0},  {4, 10}, {4, 10}, {4, 10}, {4, 10}, {4, 10}, {4, 10}, {2, 0}, {0, 0}, {4, 0}, // 30-39
    {3, 0},  {3, 16}, {3, 0},  {4, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0}, {0, 0}, {0, 0}, // 40-49
    {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0}, {0, 0}, {0, 0}, // 50-59
    {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0}, {0, 0}, {0, 0}, // 60-69
    {4, 0},  {3, 0},  {4, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0}, {0, 0}, {0, 0}, // 70-79
    {4, 0},  {4, 0},  {4, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0}, {0, 0}, {0, 0}, // 80-89
    {2, 0},  {2, 0},  {2, 0},  {2, 0},  {2, 0},  {2, 0},  {2, 0},  {2, 0}, {2, 0}, {2, 0}, // 90-99
};
static_assert(sizeof(AiPrefixes) / sizeof(AiPrefixes[0]) == 100, "one row per two-digit prefix");

constexpr QChar GroupSeparator(0x1d);

bool allDigits(const QString &digits)
{
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !digits.isEmpty();
}

// One view of the region, as strategy says, with where it lies; false when the strategy has
// nothing to read.
bool viewFor(const ZXing::ImageView &region, const QRect &placed, Strategy strategy,
             std::vector<uchar> *scratch, ZXing::ImageView *view, Placement *placement)
{
    placement->left = placed.left();
    placement->top = placed.top();
    placement->width = placed.width();
    switch (strategy) {
    case Strategy::Inverted:
        *view = invertedCopy(region, scratch);
        return true;
    case Strategy::Mirrored:
        // The last pixel of each row first: no copy, only a negative pixel stride.
        *view = ZXing::ImageView(region.data(region.width() - 1, 0), region.width(), region.height(),
                                 region.format(), region.rowStride(), -region.pixStride());
        placement->mirrored = true;
        return true;
    case Strategy::HalfSize:
        if (region.width() < 2 || region.height() < 2)
            return false;
        *view = region.subsampled(2);
        placement->scale = 2;
        return true;
    case Strategy::Plain:
    case Strategy::OtherBinarizer:
    case Strategy::PairedRows:
        break;
    }
    *view = region;
    return true;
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

QVector<Strategy> extraStrategies(Format::BarcodeFormats formats, const ScanOptions &options)
{
    const Format::BarcodeFormats wanted = searched(formats);
    QVector<Strategy> strategies;
    if (!wanted)
        return strategies;
    const bool others = wanted & ~PairedRows;
    if (others && options.tryInvert)
        strategies << Strategy::Inverted;
    if ((wanted & TwoDimensional) && options.tryMirror)
        strategies << Strategy::Mirrored;
    if (others)
        strategies << Strategy::OtherBinarizer << Strategy::HalfSize;
    // Without other formats the plain view reads DataBar with full effort already.
    if (others && (wanted & PairedRows))
        strategies << Strategy::PairedRows;
    return strategies;
}

QList<ScanResult> read(const ReaderImage &image, Format::BarcodeFormats formats, const ScanOptions &options,
                       Strategy strategy, std::vector<uchar> *scratch)
{
    const Format::BarcodeFormats wanted = searched(formats);
    // Never hand the reader an empty set: it would search everything, Micro QR included.
    if (!wanted || !image.firstRow || image.width <= 0 || image.height <= 0)
        return {};
    const QRect placed = regionOf(image, options.regionOfInterest);
    if (placed.isEmpty())
        return {};
    const ZXing::ImageView whole(image.firstRow, image.width, image.height, imageFormat(image.components),
                                 image.rowStride, image.pixelStride);
    const ZXing::ImageView region = whole.cropped(placed.left(), placed.top(), placed.width(), placed.height());
    ZXing::ImageView view = region;
    Placement placement;
    if (!viewFor(region, placed, strategy, scratch, &view, &placement))
        return {};

    // Other than the plain view and the half-size one (a quarter of the pixels), a video frame
    // gets a quick look; the next frames bring more.
    const bool tryHarder = options.tryHarder
        && (strategy == Strategy::Plain || strategy == Strategy::HalfSize || options.stillImage);
    Format::BarcodeFormats readFormats =
        strategy == Strategy::PairedRows ? Format::BarcodeFormats() : wanted & ~PairedRows;
    if (strategy == Strategy::Mirrored)
        readFormats &= TwoDimensional;
    ScanOptions viewOptions = options;
    if (strategy == Strategy::OtherBinarizer) {
        viewOptions.binarizer = options.binarizer == ScanOptions::Binarizer::GlobalHistogram
            ? ScanOptions::Binarizer::LocalAverage
            : ScanOptions::Binarizer::GlobalHistogram;
    }
    // An exception cannot cross the event loop; it costs this frame, not the application.
    try {
        QList<ScanResult> results;
        if (readFormats) {
            for (const ZXing::Result &found :
                 ZXing::ReadBarcodes(view, hintsFor(readFormats, viewOptions, tryHarder))) {
                if (found.isValid())
                    results << toScanResult(found, placement);
            }
        }
        // DataBar in a pass of its own, stopping at its first read. The plain view of a video
        // frame gives it a quick look, unless nothing else is searched: with the reader's full
        // effort it costs a third of a read, which PairedRows spends on frames without a symbol.
        const bool pairedRows =
            strategy == Strategy::PairedRows || (strategy == Strategy::Plain && results.isEmpty());
        if (pairedRows && (wanted & PairedRows)) {
            const bool fullEffort = strategy == Strategy::PairedRows || !readFormats || options.stillImage;
            ZXing::DecodeHints hints = hintsFor(wanted & PairedRows, viewOptions, options.tryHarder && fullEffort);
            hints.setMinLineCount(1).setMaxNumberOfSymbols(1);
            const ZXing::Result found = ZXing::ReadBarcode(view, hints);
            if (found.isValid())
                results << toScanResult(found, placement);
        }
        return results;
    } catch (const std::exception &) {
        return {};
    }
}

ScanResult read(const ReaderImage &image, Format::BarcodeFormats formats)
{
    std::vector<uchar> scratch;
    const QList<ScanResult> results = read(image, formats, ScanOptions(), Strategy::Plain, &scratch);
    return results.isEmpty() ? ScanResult() : results.first();
}

QString gs1HumanReadable(const QString &text)
{
    QString readable;
    int at = 0;
    while (at < text.size()) {
        const QString prefix = text.mid(at, 2);
        if (prefix.size() < 2 || !allDigits(prefix))
            return QString();
        const AiPrefix &row = AiPrefixes[prefix.toInt()];
        const QString ai = text.mid(at, row.aiDigits);
        if (!row.aiDigits || ai.size() < row.aiDigits || !allDigits(ai))
            return QString();
        int end = row.fixedLength ? at + row.fixedLength : text.indexOf(GroupSeparator, at);
        if (end < 0)
            end = text.size();
        if (end > text.size() || end <= at + row.aiDigits)
            return QString();
        const QString data = text.mid(at + row.aiDigits, end - at - row.aiDigits);
        if (data.contains(GroupSeparator))
            return QString();
        readable += QLatin1Char('(') + ai + QLatin1Char(')') + data;
        at = end;
        // A separator may follow fixed-length data too.
        if (at < text.size() && text.at(at) == GroupSeparator)
            ++at;
    }
    return readable;
}

Decoding decode(const ReaderImage &image, ZXing::BarcodeFormats formats)
{
    Decoding decoding;
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    // Codabar's start and stop characters are part of what a generator was given.
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Result found =
        ZXing::ReadBarcode(ZXing::ImageView(image.firstRow, image.width, image.height,
                                            imageFormat(image.components), image.rowStride, image.pixelStride),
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
