// SPDX-License-Identifier: BSD-3-Clause
#include "scancontent_p.h"
#include "scanresult_p.h"
#include "zxingformats_p.h"
#include "zxingreader_p.h"

#include <QLoggingCategory>

#include <ReadBarcode.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

namespace Linvar {
namespace ZXingReader {

namespace {

constexpr Format::BarcodeFormats EveryFormat = Format::BarcodeFormats(0x3ffff);

// What the reader reads light on dark by itself when asked to (tryInvert); the other formats
// need the inverted view.
constexpr Format::BarcodeFormats InvertedByReader = Format::BarcodeFormats(
    Format::Aztec | Format::DataMatrix | Format::QRCode | Format::MicroQRCode | Format::RMQRCode);
// What the inverted view does not look for: zxing-cpp 2.x finds DataBar pairs in the inverted
// view of noise, and light-on-dark DataBar is not printed.
constexpr Format::BarcodeFormats NotInverted =
    Format::BarcodeFormats(InvertedByReader | Format::DataBar | Format::DataBarExpanded);

ZXing::ImageFormat imageFormat(PixelComponents components)
{
    switch (components) {
    case PixelComponents::RGB:
        return ZXing::ImageFormat::RGB;
    case PixelComponents::BGR:
        return ZXing::ImageFormat::BGR;
    case PixelComponents::RGBX:
        return ZXing::ImageFormat::RGBA;
    case PixelComponents::XRGB:
        return ZXing::ImageFormat::ARGB;
    case PixelComponents::BGRX:
        return ZXing::ImageFormat::BGRA;
    case PixelComponents::XBGR:
        return ZXing::ImageFormat::ABGR;
    case PixelComponents::Lum:
        break;
    }
    return ZXing::ImageFormat::Lum;
}

bool isMatrix(Format::BarcodeFormat format)
{
    return format == Format::QRCode || format == Format::MicroQRCode || format == Format::RMQRCode
        || format == Format::Aztec || format == Format::DataMatrix || format == Format::MaxiCode;
}

// Whether the reader places a symbol's far corners one past its last pixel (on the edges of
// its modules) rather than on that pixel, as it does for Data Matrix.
bool farCornersOnEdges(Format::BarcodeFormat format)
{
    return isMatrix(format) && format != Format::DataMatrix;
}

// The pixels of the symbol's modules: linear symbols have the pixels of their first and last
// bars and the rows read; PDF417 has edges across and rows down.
QRect boundingRect(const QPolygon &corners, Format::BarcodeFormat format)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const QPoint &point : corners) {
        left = qMin(left, point.x());
        top = qMin(top, point.y());
        right = qMax(right, point.x());
        bottom = qMax(bottom, point.y());
    }
    const bool edges = farCornersOnEdges(format);
    if ((edges || format == Format::PDF417) && right > left)
        --right;
    if (edges && bottom > top)
        --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Codabar's start and stop characters, which the reader keeps and the scanner's results leave
// out unless ScanOptions::codabarStartStop asks for them.
QString withoutStartStop(const QString &text)
{
    return text.size() >= 2 ? text.mid(1, text.size() - 2) : text;
}

// The digits the scanner has always reported for UPC-A and UPC-E: zxing-cpp 3.x gives both in
// their EAN-13 form, with UPC-E's own digits beside it.
QString retailDigits(const ZXing::Barcode &found, Format::BarcodeFormat format, const QString &text)
{
#if ZXING_VERSION_MAJOR >= 3
    if (format == Format::UPCA && text.size() == 13 && text.startsWith(QLatin1Char('0')))
        return text.mid(1);
#endif
    if (format == Format::UPCA && found.format() == ZXing::BarcodeFormat::EAN13)
        return text.mid(1);
#if ZXING_VERSION_MAJOR >= 3
    if (format == Format::UPCE) {
        const std::string digits = found.extra(ZXing::BarcodeExtra::UPCE);
        if (!digits.empty())
            return QString::fromStdString(digits);
    }
#else
    Q_UNUSED(found)
    Q_UNUSED(format)
#endif
    return text;
}

ZXing::TextMode textModeOf(ScanOptions::TextMode mode)
{
    switch (mode) {
    case ScanOptions::TextMode::ECI:
        return ZXing::TextMode::ECI;
    case ScanOptions::TextMode::HumanReadable:
        return ZXing::TextMode::HRI;
    case ScanOptions::TextMode::Escaped:
        return ZXing::TextMode::Escaped;
    case ScanOptions::TextMode::Hex:
        return ZXing::TextMode::Hex;
    case ScanOptions::TextMode::Plain:
        break;
    }
    return ZXing::TextMode::Plain;
}

// The content in one of the reader's renderings, with the digits and the Codabar characters
// the plain content has; the hexadecimal one is the symbol's bytes as they are.
QString rendered(const ZXing::Barcode &found, Format::BarcodeFormat format, const ScanOptions &options)
{
    const QString text = QString::fromStdString(found.text(textModeOf(options.textMode)));
    if (options.textMode == ScanOptions::TextMode::Hex)
        return text;
    if (format == Format::Codabar)
        return options.codabarStartStop ? text : withoutStartStop(text);
    return retailDigits(found, format, text);
}

// The content, its type and its GS1 reading. The reader calls content with any control
// character binary, tabs and line feeds included; such content that is UTF-8 text otherwise is
// given as text here.
void fillContent(const ZXing::Barcode &found, Format::BarcodeFormat format, const ScanOptions &options,
                 ScanResultPrivate *fields)
{
    const bool codabarStartStop = options.codabarStartStop;
    const auto &raw = found.bytes();
    const QByteArray bytes(reinterpret_cast<const char *>(raw.data()), int(raw.size()));
    const QString text = QString::fromStdString(found.text());
    switch (found.contentType()) {
    case ZXing::ContentType::Text:
        // Without an ECI the reader guesses the character set.
        if (!found.hasECI() && !ScanContent::isPlainText(text)) {
            fields->m_content = bytes;
            fields->m_contentType = ScanResult::Binary;
            break;
        }
        fields->m_content = format != Format::Codabar ? retailDigits(found, format, text)
            : codabarStartStop                        ? text
                                                      : withoutStartStop(text);
        fields->m_contentType = ScanResult::Text;
        break;
    case ZXing::ContentType::GS1:
        fields->m_content = text;
        fields->m_contentType = ScanResult::GS1;
        break;
    case ZXing::ContentType::ISO15434:
        fields->m_content = text;
        fields->m_contentType = ScanResult::ISO15434;
        break;
    case ZXing::ContentType::Binary:
        if (ScanContent::readsAsText(bytes)) {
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
    // A DataBar symbol holds the GTIN of application identifier 01, which the reader gives as
    // text without the identifier; its element string has it.
    if ((format == Format::DataBar) && fields->m_contentType == ScanResult::Text
        && fields->m_content.toString().size() == 14) {
        fields->m_content = QString(QLatin1String("01") + fields->m_content.toString());
        fields->m_contentType = ScanResult::GS1;
    }
    if (fields->m_contentType == ScanResult::GS1)
        fields->m_gs1HumanReadable = ScanContent::gs1HumanReadable(fields->m_content.toString());
    if (options.textMode != ScanOptions::TextMode::Plain)
        fields->m_content = rendered(found, format, options);
}

// Where the reader's view lies in the image it was taken from, to bring positions back.
struct Placement {
    int left = 0; // of the region read, in image pixels
    int top = 0;
    int scale = 1; // image pixels per view pixel

    QPoint toImage(const ZXing::PointI &point) const
    {
        return QPoint(left + point.x * scale, top + point.y * scale);
    }
};

// The reader gives the corners of a mirrored symbol in the order of an unmirrored one's, each
// reader its own way; these are the symbol's own.
QPolygon ownCorners(const QPolygon &corners, Format::BarcodeFormat format)
{
    if (format == Format::QRCode || format == Format::MicroQRCode || format == Format::RMQRCode)
        return QPolygon({corners[0], corners[3], corners[2], corners[1]});
    if (format == Format::DataMatrix)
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

// The format a symbol is reported as. An EAN-13 symbol whose first digit is 0 is a UPC-A
// symbol: reported as such when UPC-A is searched, as zxing-cpp 2.x does and 3.x does only when
// EAN-13 is not searched.
Format::BarcodeFormat reportedFormat(const ZXing::Barcode &found, Format::BarcodeFormats wanted)
{
    const Format::BarcodeFormat format = toFormat(found.format());
    if (format != Format::EAN13 || !wanted.testFlag(Format::UPCA))
        return format;
    const std::string text = found.text();
    return text.size() == 13 && text[0] == '0' ? Format::UPCA : format;
}

// Whether a PDF417 read stands on its own. Its error correction catches what a turned or blurred
// view gets wrong only as far as its check words reach: a read from one of our extra views, or
// one that used up check words (which zxing-cpp 3.x tells), waits for a second frame.
bool vouched(const ZXing::Barcode &found, Format::BarcodeFormat format, Strategy strategy)
{
    if (format != Format::PDF417)
        return true;
    if (strategy != Strategy::Plain)
        return false;
#if ZXING_VERSION_MAJOR >= 3
    const std::string unused = found.extra(ZXing::BarcodeExtra::UEC);
    return unused.empty() || std::atof(unused.c_str()) >= 1.0;
#else
    Q_UNUSED(found)
    return true;
#endif
}

ScanResult toScanResult(const ZXing::Barcode &found, Format::BarcodeFormat format, const Placement &placement,
                        Strategy strategy, const ScanOptions &options)
{
    ScanResultPrivate fields;
    fields.m_vouched = vouched(found, format, strategy);
    fillContent(found, format, options, &fields);
    for (const ZXing::PointI &point : found.position())
        fields.m_corners << placement.toImage(point);
    if (found.isMirrored())
        fields.m_corners = ownCorners(fields.m_corners, format);
    fields.m_boundingRect = boundingRect(fields.m_corners, format);
    fields.m_format = format;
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

ZXing::ReaderOptions readerOptions(Format::BarcodeFormats formats, const ScanOptions &options, bool tryHarder,
                                   bool tryInvert)
{
    ZXing::ReaderOptions reader;
    reader.setFormats(toZXing(formats, options.code39FullAscii))
        .setTryHarder(tryHarder)
        .setTryRotate(options.tryRotate)
        .setTryDownscale(options.tryDownscale)
        .setTryInvert(tryInvert)
        .setBinarizer(binarizerOf(options.binarizer))
        // The content as it was sent (GS1 data with its separators); readable forms are ours.
        .setTextMode(ZXing::TextMode::Plain)
        .setMaxNumberOfSymbols(uint8_t(qBound(1, options.maxSymbols, 255)));
    // A name the reader does not know leaves it guessing, as an empty one does.
    if (!options.characterSet.isEmpty())
        reader.setCharacterSet(options.characterSet.toStdString());
#if ZXING_VERSION_MAJOR < 3
    // 3.x reads the full-ASCII pairs as a format of their own (see toZXing), and always keeps
    // Codabar's start and stop characters, which fillContent() drops.
    reader.setTryCode39ExtendedMode(options.code39FullAscii);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    reader.setReturnCodabarStartEnd(true);
    QT_WARNING_POP
#endif
    return reader;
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

// The buffers of the views made here, kept for the thread (the scanner's worker), so that a
// frame costs no allocation once they are large enough; one larger than a video frame (a still
// image's, on a thread of a pool) is given back after its read.
thread_local std::vector<uchar> invertedScratch;
thread_local std::vector<uchar> luminanceScratch;
constexpr size_t KeptScratchBytes = 1920 * 1080;

struct ScratchRelease {
    ~ScratchRelease()
    {
        for (std::vector<uchar> *scratch : {&invertedScratch, &luminanceScratch}) {
            if (scratch->capacity() > KeptScratchBytes)
                std::vector<uchar>().swap(*scratch);
        }
    }
};

// Luminance of the region's pixels, light and dark swapped.
ZXing::ImageView invertedCopy(const ZXing::ImageView &region)
{
    std::vector<uchar> &scratch = invertedScratch;
    const int width = region.width(), height = region.height();
    scratch.resize(size_t(width) * size_t(height));
    const ZXing::ImageFormat format = region.format();
    const bool lum = format == ZXing::ImageFormat::Lum;
    const int red = ZXing::RedIndex(format), green = ZXing::GreenIndex(format), blue = ZXing::BlueIndex(format);
    uchar *out = scratch.data();
    for (int y = 0; y < height; ++y) {
        const uchar *pixel = region.data(0, y);
        for (int x = 0; x < width; ++x, pixel += region.pixStride())
            *out++ = uchar(255 - (lum ? pixel[0] : ZXing::RGBToLum(pixel[red], pixel[green], pixel[blue])));
    }
    return ZXing::ImageView(scratch.data(), width, height, ZXing::ImageFormat::Lum);
}

#if ZXING_VERSION_MAJOR < 3
// The view's luminance as one byte a pixel, row after row: what the reader makes of any other
// view before it reads (with the same formula), made here once for the finder count and the
// reader both.
ZXing::ImageView luminanceCopy(const ZXing::ImageView &view)
{
    std::vector<uchar> &scratch = luminanceScratch;
    const int width = view.width(), height = view.height();
    scratch.resize(size_t(width) * size_t(height));
    const ZXing::ImageFormat format = view.format();
    const int stride = view.pixStride();
    uchar *out = scratch.data();
    if (format == ZXing::ImageFormat::Lum) {
        for (int y = 0; y < height; ++y) {
            const uchar *pixel = view.data(0, y);
            for (int x = 0; x < width; ++x, pixel += stride)
                *out++ = pixel[0];
        }
    } else {
        const int red = ZXing::RedIndex(format), green = ZXing::GreenIndex(format), blue = ZXing::BlueIndex(format);
        for (int y = 0; y < height; ++y) {
            const uchar *pixel = view.data(0, y);
            for (int x = 0; x < width; ++x, pixel += stride)
                *out++ = ZXing::RGBToLum(pixel[red], pixel[green], pixel[blue]);
        }
    }
    return ZXing::ImageView(scratch.data(), width, height, ZXing::ImageFormat::Lum);
}
#endif

// One view of the region, as strategy says, with where it lies; false when the strategy has
// nothing to read.
bool viewFor(const ZXing::ImageView &region, const QRect &placed, Strategy strategy, ZXing::ImageView *view,
             Placement *placement)
{
    placement->left = placed.left();
    placement->top = placed.top();
    switch (strategy) {
    case Strategy::Inverted:
        *view = invertedCopy(region);
        return true;
    case Strategy::HalfSize:
        if (region.width() < 2 || region.height() < 2)
            return false;
        *view = region.subsampled(2);
        placement->scale = 2;
        return true;
    case Strategy::Plain:
    case Strategy::OtherBinarizer:
        break;
    }
    *view = region;
    return true;
}

#if ZXING_VERSION_MAJOR < 3
Q_LOGGING_CATEGORY(readerLog, "zt.linvar.scanner.reader", QtWarningMsg)

// The formats whose detector starts from finder patterns (squares in squares, 1:1:3:1:1 across).
constexpr Format::BarcodeFormats FinderFormats =
    Format::BarcodeFormats(Format::QRCode | Format::MicroQRCode | Format::RMQRCode);
#endif

// Whether runs (lengths in pixels, outer to outer) are in the proportions 1:1:middle:1:1, with
// the slack of a blurred or slanted view.
bool finderProportions(const int runs[5], int middle)
{
    const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
    const int modules = 4 + middle;
    if (total < modules)
        return false;
    // A run of k modules is from half to one and a half times k of the total's modules, and a
    // pixel more (a module of one pixel blurs by one).
    const auto fits = [total, modules](int run, int k) {
        return run * 2 * modules >= k * total && run * 2 * modules <= 3 * k * total + 2 * modules;
    };
    return fits(runs[0], 1) && fits(runs[1], 1) && fits(runs[2], middle) && fits(runs[3], 1) && fits(runs[4], 1);
}

// The luminance of pixels [from, to) of the row at first, one byte a pixel, into line.
void takeLuminance(const uint8_t *first, int stride, ZXing::ImageFormat format, int from, int to, uint8_t *line)
{
    const uint8_t *pixel = first + ptrdiff_t(from) * stride;
    if (format == ZXing::ImageFormat::Lum) {
        for (int x = from; x < to; ++x, pixel += stride)
            line[x] = pixel[0];
        return;
    }
    const int red = ZXing::RedIndex(format), green = ZXing::GreenIndex(format), blue = ZXing::BlueIndex(format);
    for (int x = from; x < to; ++x, pixel += stride)
        line[x] = ZXing::RGBToLum(pixel[red], pixel[green], pixel[blue]);
}

#if defined(__SSE2__)
// Whether any of the byte lanes in lanes (a bit each, of the first stride) is more than limit
// levels apart over the 16 × parts pixels of stride bytes (1, 2 or 4) from pixel: lane c holds
// byte c of each pixel.
bool laneSpreadAbove(const uint8_t *pixel, int stride, int parts, int lanes, int limit)
{
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel));
    __m128i high = low;
    for (int part = 1; part < stride * parts; ++part) {
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel + 16 * part));
        low = _mm_min_epu8(low, next);
        high = _mm_max_epu8(high, next);
    }
    // Folded down to the first stride lanes, which stay each a byte of the pixel.
    if (stride <= 4) {
        low = _mm_min_epu8(low, _mm_srli_si128(low, 8));
        high = _mm_max_epu8(high, _mm_srli_si128(high, 8));
        low = _mm_min_epu8(low, _mm_srli_si128(low, 4));
        high = _mm_max_epu8(high, _mm_srli_si128(high, 4));
    }
    if (stride <= 2) {
        low = _mm_min_epu8(low, _mm_srli_si128(low, 2));
        high = _mm_max_epu8(high, _mm_srli_si128(high, 2));
    }
    if (stride <= 1) {
        low = _mm_min_epu8(low, _mm_srli_si128(low, 1));
        high = _mm_max_epu8(high, _mm_srli_si128(high, 1));
    }
    const __m128i above = _mm_subs_epu8(_mm_subs_epu8(high, low), _mm_set1_epi8(char(limit)));
    const int nonZero = ~_mm_movemask_epi8(_mm_cmpeq_epi8(above, _mm_setzero_si128()));
    return nonZero & lanes;
}
#endif

// How far apart the levels of count pixels from pixel are, in the component furthest apart (for
// colour: luminance is a mean of the components, so it is never further apart than they).
int spread(const uint8_t *pixel, int count, int stride, int components)
{
    int most = 0;
    for (int component = 0; component < components; ++component) {
        uint8_t low = 255, high = 0;
        const uint8_t *at = pixel + component;
        if (stride == 1) {
            for (int x = 0; x < count; ++x) {
                low = std::min(low, at[x]);
                high = std::max(high, at[x]);
            }
        } else {
            for (int x = 0; x < count; ++x, at += stride) {
                low = std::min(low, *at);
                high = std::max(high, *at);
            }
        }
        most = std::max(most, high - low);
    }
    return most;
}

// The steps from (x, y) along (dx, dy) of the middle run of a 1:1:3:1:1 that holds (x, y),
// within reach steps of it each way, dark below level or not; an empty range when there is none,
// with *held the step that ends the run holding (x, y).
std::pair<int, int> middleRun(const ZXing::ImageView &view, int x, int y, int dx, int dy, int reach,
                              int level, int *held)
{
    // The steps that stay in the view.
    const auto ahead = [reach](int at, int d, int size) {
        return d == 0 ? reach : qMin(reach, d > 0 ? size - 1 - at : at);
    };
    const int from = -qMin(ahead(x, -dx, view.width()), ahead(y, -dy, view.height()));
    const int to = qMin(ahead(x, dx, view.width()), ahead(y, dy, view.height())) + 1;
    const uint8_t *origin = view.data(x, y);
    const ptrdiff_t step = ptrdiff_t(dy) * view.rowStride() + ptrdiff_t(dx) * view.pixStride();
    const ZXing::ImageFormat format = view.format();
    const bool lum = format == ZXing::ImageFormat::Lum;
    const int red = ZXing::RedIndex(format), green = ZXing::GreenIndex(format), blue = ZXing::BlueIndex(format);
    const auto isDark = [&](int t) {
        const uint8_t *pixel = origin + t * step;
        return (lum ? pixel[0] : ZXing::RGBToLum(pixel[red], pixel[green], pixel[blue])) < level;
    };
    int runs[5] = {};
    bool dark = isDark(from);
    int start = from;
    *held = to;
    for (int t = from + 1; t <= to; ++t) {
        if (t < to && isDark(t) == dark)
            continue;
        runs[0] = runs[1], runs[1] = runs[2], runs[2] = runs[3], runs[3] = runs[4], runs[4] = t - start;
        if (start <= 0 && 0 < t)
            *held = t;
        start = t;
        dark = !dark;
        if (!runs[0] || !finderProportions(runs, 3))
            continue;
        const int end = t - runs[4] - runs[3], begin = end - runs[2];
        if (begin <= 0 && 0 < end)
            return {begin, end};
        if (begin > 0)
            break;
    }
    return {0, 0};
}

// The finder-like patterns in view, of either polarity (the reader inverts what it reads), until
// the count passes bound: a count of our own, so that a frame full of them is known before the
// reader meets them, at a small part of a read's cost.
//
// The reader, trying harder, looks for patterns on every third row and keeps each it finds
// once. A row crosses a pattern as 1:1:3:1:1 through the centre's three modules: with one pixel
// to a module (the smallest pattern) that is three rows, so counting on the same rows as the
// reader misses no pattern wherever it lies. Each pixel is held against the mean of the 32
// around it in its row; a crossing counts when the column through its middle has a 1:1:3:1:1
// too, whose middle holds the row, and only on the first row that finds the pattern. (The
// reader looks along the diagonals as well, which a count that must not fall short of it
// leaves out: on a blurred view ours would lose patterns that the reader keeps.)
int finderLikePatterns(const ZXing::ImageView &view, int bound)
{
    constexpr int Step = 3;  // the reader's rows
    constexpr int Half = 16; // of the window
    constexpr int Window = 2 * Half;
    constexpr int Margin = 12;
    // Only near blocks of this many pixels whose levels are further apart than a pattern's
    // middle and ring must be (most of a frame, the flat parts, is passed over): a pattern of up
    // to ten pixels a module has an edge within 16 pixels of each of its pixels, and the window
    // and the light before it lie within 32 more, so in the blocks beside.
    constexpr int Block = 32;
    constexpr int Reach = 1;
    const int width = view.width(), height = view.height();
    if (width < Window || height < 7)
        return 0;
    const ZXing::ImageFormat format = view.format();
    const int stride = view.pixStride();
    const int components = format == ZXing::ImageFormat::Lum ? 1 : 3;
    // Where the view's own bytes are not the luminance, it is taken near busy blocks only.
    const bool ownBytes = format == ZXing::ImageFormat::Lum && stride == 1;
    const int first = format == ZXing::ImageFormat::Lum
        ? 0
        : std::min({ZXing::RedIndex(format), ZXing::GreenIndex(format), ZXing::BlueIndex(format)});
    // The bytes of a pixel that the fast look at a block takes (luminance, or the colours).
    int lanes = 0;
    if (stride == 1 || stride == 2 || stride == 4) {
        lanes = format == ZXing::ImageFormat::Lum ? 1
                                                  : (1 << ZXing::RedIndex(format))
                | (1 << ZXing::GreenIndex(format)) | (1 << ZXing::BlueIndex(format));
    }
    if (stride != 4 && format != ZXing::ImageFormat::Lum)
        lanes = 0;
    thread_local std::vector<uint8_t> buffer;
    thread_local std::vector<uint8_t> busy;
    buffer.resize(size_t(width));
    const int blocks = (width + Block - 1) / Block;
    busy.resize(size_t(blocks));
    // For each column, the row below the middle of the last pattern counted whose middle it
    // crosses: a row above it meets that pattern again.
    thread_local std::vector<int> countedUntil;
    countedUntil.assign(size_t(width), 0);
    // And the row below the column run, without a pattern in it, that a crossing last met.
    thread_local std::vector<int> emptyUntil;
    emptyUntil.assign(size_t(width), 0);
    int *const counted = countedUntil.data();
    int *const empty = emptyUntil.data();
    const auto windowStart = [width](int x) { return qBound(0, x - Half, width - Window); };
    int count = 0;
    for (int y = Step - 1; y < height; y += Step) {
        const uint8_t *row = view.data(0, y);
        uint8_t *const isBusy = busy.data();
        uint8_t anyBusy = 0;
        for (int block = 0; block < blocks; ++block) {
            const int left = block * Block;
            const uint8_t *pixel = row + ptrdiff_t(left) * stride;
#if defined(__SSE2__)
            // (Not the last block: its last pixel's bytes beyond the first need not be there.)
            if (lanes && left + Block < width) {
                isBusy[block] = laneSpreadAbove(pixel, stride, Block / 16, lanes, 2 * Margin);
                anyBusy |= isBusy[block];
                continue;
            }
#endif
            isBusy[block] = spread(pixel + (components > 1 ? first : 0), qMin(Block, width - left), stride, components)
                > 2 * Margin;
            anyBusy |= isBusy[block];
        }
        if (!anyBusy)
            continue;
        // Each block with how many busy ones lie within reach of it.
        int within = 0;
        for (int b = 0; b < Reach && b < blocks; ++b)
            within += isBusy[b];
        int opened = -1; // the first pixel of the stretch of blocks near busy ones, if any
        for (int block = 0; block <= blocks; ++block) {
            if (block < blocks) {
                if (block + Reach < blocks)
                    within += isBusy[block + Reach];
                if (block - Reach - 1 >= 0)
                    within -= isBusy[block - Reach - 1];
            }
            const bool near = block < blocks && within > 0;
            if (near && opened < 0)
                opened = block * Block;
            if (near || opened < 0)
                continue;
            const int from = opened, to = qMin(width, block * Block);
            opened = -1;
            const uint8_t *line = row;
            if (!ownBytes) {
                takeLuminance(row, stride, format, qMax(0, from - Window), qMin(width, to + Window), buffer.data());
                line = buffer.data();
            }
            // The window is held inside the row: at its ends it is the row's first or last 32.
            int sum = 0;
            for (int x = windowStart(from - 1), last = x + Window; x < last; ++x)
                sum += line[x];
            int runs[5] = {}; // the last five complete runs
            // +1 while the run is light (pixels go dark a margin below the mean), -1 while dark.
            int light = line[from] * Window >= sum ? 1 : -1;
            int start = from;
            for (int x = from; x < to; ++x) {
                if (x > Half && x + Half <= width)
                    sum += line[x + Half - 1] - line[x - Half - 1];
                // A pixel changes colour only a margin beyond the mean: the grain of a flat
                // surface makes no runs, and what the reader's binarizer leaves flat (less than
                // 24 levels apart) no pattern.
                if (light * (sum - line[x] * Window) <= Window * Margin)
                    continue;
                // A run ends at x.
                runs[0] = runs[1], runs[1] = runs[2], runs[2] = runs[3], runs[3] = runs[4], runs[4] = x - start;
                start = x;
                light = -light;
                if (!runs[0] || !finderProportions(runs, 3))
                    continue;
                const int centreX = x - runs[4] - runs[3] - (runs[2] + 1) / 2;
                const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
                const int module = qMax(1, total / 7);
                // A pattern's middle moves by a pixel or so from row to row of a slanted view.
                const int left = qMax(0, centreX - module), right = qMin(width - 1, centreX + module);
                if (std::any_of(counted + left, counted + right + 1, [y](int until) { return until > y; }))
                    continue;
                if (empty[centreX] > y)
                    continue;
                const int centre = line[centreX];
                const int ring = line[x - runs[4] - runs[3] + runs[3] / 2];
                if (std::abs(centre - ring) <= 2 * Margin)
                    continue;
                // The column is held against the middle's own threshold: halfway between it and
                // the ring beside it. It is looked at as far as the reader looks, three times the
                // width each way, so that a pattern drawn taller than wide counts too.
                const int level = (centre + ring + 1) / 2;
                int held = 0;
                const std::pair<int, int> middle = middleRun(view, centreX, y, 0, 1, 3 * total, level, &held);
                if (middle.first == middle.second) {
                    // The rows below that the same run of this column holds have no pattern
                    // either (the bars of a linear symbol, met on every row).
                    empty[centreX] = y + held;
                    continue;
                }
                counted[centreX] = y + middle.second;
                if (++count > bound)
                    return count;
            }
        }
    }
    return count;
}

} // namespace

int finderLikePatterns(const ReaderImage &image, int bound)
{
    if (!image.firstRow || image.width <= 0 || image.height <= 0)
        return 0;
    return finderLikePatterns(ZXing::ImageView(image.firstRow, image.width, image.height,
                                               imageFormat(image.components), image.rowStride, image.pixelStride),
                              bound);
}

Format::BarcodeFormats searched(Format::BarcodeFormats formats)
{
    return formats ? formats & EveryFormat : EveryFormat;
}

QVector<Strategy> extraStrategies(Format::BarcodeFormats formats, const ScanOptions &options)
{
    const Format::BarcodeFormats wanted = searched(formats);
    QVector<Strategy> strategies;
    if (!wanted)
        return strategies;
    if ((wanted & ~NotInverted) && options.tryInvert)
        strategies << Strategy::Inverted;
    // A fixed threshold is a choice the other binarizers would undo.
    if (options.binarizer != ScanOptions::Binarizer::FixedThreshold)
        strategies << Strategy::OtherBinarizer;
    strategies << Strategy::HalfSize;
    return strategies;
}

QList<ScanResult> read(const ReaderImage &image, Format::BarcodeFormats formats, const ScanOptions &options,
                       Strategy strategy)
{
    Format::BarcodeFormats wanted = searched(formats);
    if (strategy == Strategy::Inverted)
        wanted &= ~NotInverted;
    // Never hand the reader an empty set: it would search everything.
    if (!wanted || !image.firstRow || image.width <= 0 || image.height <= 0)
        return {};
    const QRect placed = regionOf(image, options.regionOfInterest);
    if (placed.isEmpty())
        return {};
    // After the reader is done with the views made for it.
    const ScratchRelease release;
    // An exception cannot cross the event loop; it costs this frame, not the application.
    try {
        const ZXing::ImageView whole(image.firstRow, image.width, image.height, imageFormat(image.components),
                                     image.rowStride, image.pixelStride);
        const ZXing::ImageView region =
            whole.cropped(placed.left(), placed.top(), placed.width(), placed.height());
        ZXing::ImageView view = region;
        Placement placement;
        if (!viewFor(region, placed, strategy, &view, &placement))
            return {};
#if ZXING_VERSION_MAJOR < 3
        // What makes 2.x's finder search explode is counted first, at the cost of a small part
        // of a read; above the bound the view is read for the other formats only.
        if ((wanted & FinderFormats) && (view.format() != ZXing::ImageFormat::Lum || view.pixStride() != 1))
            view = luminanceCopy(view);
        if ((wanted & FinderFormats) && finderLikePatterns(view, MaxFinderPatterns) > MaxFinderPatterns) {
            qCDebug(readerLog,
                    "more than %d finder-like patterns in a %dx%d view: QR Code, Micro QR Code "
                    "and rMQR Code not searched in it",
                    MaxFinderPatterns, view.width(), view.height());
            wanted &= ~FinderFormats;
            if (!wanted)
                return {};
        }
#endif

        // Other than the plain view and the half-size one (a quarter of the pixels), a video
        // frame gets a quick look; the next frames bring more. The reader's own inverted look
        // goes with the plain view.
        const bool tryHarder = options.tryHarder
            && (strategy == Strategy::Plain || strategy == Strategy::HalfSize || options.stillImage);
        const bool tryInvert = options.tryInvert && (strategy == Strategy::Plain || options.stillImage);
        ScanOptions viewOptions = options;
        if (strategy == Strategy::OtherBinarizer) {
            viewOptions.binarizer = options.binarizer == ScanOptions::Binarizer::GlobalHistogram
                ? ScanOptions::Binarizer::LocalAverage
                : ScanOptions::Binarizer::GlobalHistogram;
        }
        QList<ScanResult> results;
        for (const ZXing::Barcode &found :
             ZXing::ReadBarcodes(view, readerOptions(wanted, viewOptions, tryHarder, tryInvert))) {
            const Format::BarcodeFormat format = reportedFormat(found, wanted);
            if (found.isValid() && (wanted & format) && (options.tryMirror || !found.isMirrored()))
                results << toScanResult(found, format, placement, strategy, options);
        }
        return results;
    } catch (const std::exception &) {
        return {};
    }
}

ScanResult read(const ReaderImage &image, Format::BarcodeFormats formats)
{
    const QList<ScanResult> results = read(image, formats, ScanOptions(), Strategy::Plain);
    return results.isEmpty() ? ScanResult() : results.first();
}

} // namespace ZXingReader
} // namespace Linvar
