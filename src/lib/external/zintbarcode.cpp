// SPDX-License-Identifier: BSD-3-Clause
#include "zintbarcode.h"
#include "abstractbarcode_p.h"
#include "moduleimage_p.h"
#include "symbologytable_p.h"
#include "zintutil_p.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Linvar {

namespace {

using SymbologyTable::Capability;

bool isZintType(BarcodeType type)
{
    const SymbologyTable::Row *row = SymbologyTable::forType(type);
    return row && row->engine == SymbologyTable::Engine::Zint;
}

unsigned capabilitiesOf(BarcodeType type)
{
    const SymbologyTable::Row *row = SymbologyTable::forType(type);
    return row ? row->capabilities : 0;
}

QString titleOf(BarcodeType type)
{
    const SymbologyTable::Row *row = SymbologyTable::forType(type);
    return row ? QString::fromUtf8(row->title) : QStringLiteral("this symbology");
}

// The quiet zone each symbology's standard asks for, in modules.
int defaultQuietZone(BarcodeType type)
{
    const unsigned capabilities = capabilitiesOf(type);
    switch (type) {
    case TypeMaxiCode:
    case TypeHibcAztec:
        return 1;
    case TypeDataBar:
    case TypeDataBarLimited:
    case TypeDataBarExpanded:
    case TypeDataBarStacked:
    case TypeDataBarStackedOmni:
    case TypeDataBarExpandedStacked:
        return 1; // the symbols carry their own guard spaces
    case TypeDotCode:
    case TypeHanXin:
        return 3;
    case TypeHibcQRCode:
        return 4;
    default:
        break;
    }
    if (capabilities & SymbologyTable::Linear)
        return 10;
    if (capabilities & SymbologyTable::FourState)
        return 4;
    return 2;
}

// zint's option_1 and option_2 for the settings that apply to type.
struct Options {
    int option1 = -1;
    int option2 = 0;
};

// "The content cannot be encoded as Code 11: invalid character in data (digits and "-" only)."
QString refusal(BarcodeType type, const QString &reason)
{
    QString sentence = reason;
    if (!sentence.isEmpty() && !(sentence.size() > 1 && sentence.at(1).isUpper()))
        sentence[0] = sentence.at(0).toLower();
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence.append(QLatin1Char('.'));
    return QStringLiteral("The content cannot be encoded as %1: %2").arg(titleOf(type), sentence);
}

// The content as libzint takes it: a text (data holds a QString) as UTF-8, bytes as they are.
// Text of ASCII alone, as nearly all is, is copied a byte a character into a buffer the thread
// keeps, rather than through the UTF-8 encoder into a new array: on a small symbol that is a
// good part of the time around libzint's own.
QByteArray zintData(const AbstractBarcodePrivate &d)
{
    if (d.m_dataIsBytes)
        return d.m_dataBytes;
    const QString &text = d.m_dataText;
    const QChar *const characters = text.constData();
    const int size = int(text.size());
    if (!std::all_of(characters, characters + size, [](QChar c) { return c.unicode() < 0x80; }))
        return text.toUtf8();
    thread_local QByteArray buffer;
    buffer.resize(size); // within its capacity when no request holds it any longer
    char *const bytes = buffer.data();
    for (int i = 0; i < size; ++i)
        bytes[i] = char(characters[i].unicode());
    return buffer;
}

// MaxiCode's hexagons and finder rings at MaxiCodePixelsPerModule, two colours only: each pixel
// whose centre lies inside a pointy-topped hexagon or a ring is dark. Tested pixel by pixel
// rather than filled by QPainter: a symbol has some 900 hexagons.
QImage paintMaxiCode(const ZintUtil::Symbol &symbol, int margin, QRgb dark, QRgb light)
{
    const qreal scale = ZintBarcode::MaxiCodePixelsPerModule;
    const QSize size(int(std::ceil(symbol.size.width() * scale)) + 2 * margin,
                     int(std::ceil(symbol.size.height() * scale)) + 2 * margin);
    // Reused: a new image this large is mapped afresh and faulted in page by page.
    thread_local QImage slot;
    QImage image = ModuleImage::take(slot, size.width(), size.height());
    if (image.isNull())
        return image;
    const int width = size.width();
    const int height = size.height();
    // The dark pixels are marked a byte each first, then the image is written once, row by row:
    // the marks of a symbol fit the first-level cache, where the image's 32-bit pixels do not.
    thread_local std::vector<unsigned char> marks;
    marks.assign(size_t(width) * size_t(height), 0);
    unsigned char *const pixels = marks.data();
    const int stride = width;
    // The hexagons of a row share the fraction of their centres' pixel positions: the pixels of
    // one are worked out once and stamped for the others. Every MaxiCode symbol has its hexagons
    // in the same places, so the stamps are kept for the thread, each under the exact fraction
    // and size it was worked out for, its pixels also as offsets into marks of one stride.
    struct Stamp {
        QPointF fraction;
        qreal radius;
        int stride;
        std::vector<QPoint> offsets;
        std::vector<qsizetype> linear; // offsets.y() * stride + offsets.x()
    };
    thread_local std::vector<Stamp> cache;
    std::vector<Stamp> &stamps = cache; // looked up once, not at each hexagon
    constexpr size_t MaxStamps = 1024; // a symbol needs a few dozen; others (another quiet zone) start afresh
    const qreal rootThree = std::sqrt(3.0);
    const Stamp *current = nullptr;
    for (const ZintUtil::Hexagon &module : symbol.hexagons) {
        const qreal radius = module.diameter / 2 * scale; // centre to corner
        const qreal halfWidth = radius * rootThree / 2;   // centre to flat side
        const QPointF centre = module.centre * scale + QPointF(margin, margin);
        // Centres lie inside the image, where truncation is the floor.
        const QPoint whole(int(centre.x()), int(centre.y()));
        const QPointF fraction = centre - whole;
        const auto fits = [&](const Stamp &s) {
            return s.fraction.x() == fraction.x() && s.fraction.y() == fraction.y() && s.radius == radius
                && s.stride == stride;
        };
        if (!current || !fits(*current)) {
            const auto found = std::find_if(stamps.cbegin(), stamps.cend(), fits);
            if (found != stamps.cend()) {
                current = &*found;
            } else {
                if (stamps.size() == MaxStamps)
                    stamps.clear();
                stamps.push_back({fraction, radius, stride, {}, {}});
                Stamp &made = stamps.back();
                const int reach = int(std::ceil(radius)) + 1;
                for (int y = -reach; y <= reach; ++y) {
                    for (int x = -reach; x <= reach; ++x) {
                        const qreal dx = std::abs(x + 0.5 - fraction.x());
                        const qreal dy = std::abs(y + 0.5 - fraction.y());
                        if (dx <= halfWidth && dy <= radius - dx / rootThree) {
                            made.offsets.emplace_back(x, y);
                            made.linear.push_back(qsizetype(y) * stride + x);
                        }
                    }
                }
                current = &made;
            }
        }
        // Offsets lie within reach of the centre's pixel: a hexagon that far inside the image,
        // as nearly all are, needs no test a pixel.
        const int reach = int(std::ceil(radius)) + 1;
        if (whole.x() >= reach && whole.y() >= reach && whole.x() + reach < width && whole.y() + reach < height) {
            unsigned char *const origin = pixels + whole.y() * stride + whole.x();
            for (const qsizetype offset : current->linear)
                origin[offset] = 1;
            continue;
        }
        for (const QPoint &offset : current->offsets) {
            const QPoint pixel = whole + offset;
            if (pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < width && pixel.y() < height)
                pixels[pixel.y() * stride + pixel.x()] = 1;
        }
    }
    // A ring's pixels are those whose centre lies between its inner and outer circle: on each
    // row the run within the outer circle less the run within the inner one, their ends found
    // by the same test a pixel at a time from just outside them.
    for (const ZintUtil::Ring &ring : symbol.rings) {
        const qreal inner = (ring.diameter - ring.width) / 2 * scale;
        const qreal outer = (ring.diameter + ring.width) / 2 * scale;
        const QPointF centre = ring.centre * scale + QPointF(margin, margin);
        const int top = std::max(0, int(std::floor(centre.y() - outer)));
        const int bottom = std::min(height - 1, int(std::ceil(centre.y() + outer)));
        // The pixel column nearest the centre, where a row comes closest to it.
        const int middle = int(std::lround(centre.x() - 0.5));
        for (int y = top; y <= bottom; ++y) {
            const qreal dy = y + 0.5 - centre.y();
            const auto squared = [&](int x) {
                const qreal dx = x + 0.5 - centre.x();
                return dx * dx + dy * dy;
            };
            if (squared(middle) > outer * outer)
                continue;
            // Where the test holds on either side of middle, for a circle of radius.
            const auto run = [&](qreal radius, auto holds) {
                const int reach = int(std::ceil(std::sqrt(std::max(0.0, radius * radius - dy * dy)))) + 2;
                int first = middle - reach, last = middle + reach;
                while (!holds(squared(first)))
                    ++first;
                while (!holds(squared(last)))
                    --last;
                return std::make_pair(first, last);
            };
            const auto within = run(outer, [&](qreal q) { return q <= outer * outer; });
            unsigned char *const line = pixels + y * stride;
            const auto paint = [&](int from, int to) {
                for (int x = std::max(from, 0); x <= std::min(to, width - 1); ++x)
                    line[x] = 1;
            };
            if (squared(middle) < inner * inner) {
                const auto hole = run(inner, [&](qreal q) { return q < inner * inner; });
                paint(within.first, hole.first - 1);
                paint(hole.second + 1, within.second);
            } else {
                paint(within.first, within.second);
            }
        }
    }
    const QRgb difference = dark ^ light;
    uchar *const bits = image.bits();
    for (int y = 0; y < height; ++y) {
        const unsigned char *const mark = pixels + size_t(y) * size_t(width);
        QRgb *const line = reinterpret_cast<QRgb *>(bits + y * image.bytesPerLine());
        for (int x = 0; x < width; ++x)
            line[x] = light ^ (difference & (0u - mark[x]));
    }
    ModuleImage::keep(slot, image);
    return image;
}

} // namespace

class ZintBarcodePrivate
{
public:
    explicit ZintBarcodePrivate(BarcodeType type)
        : m_type(type)
    {
    }

    Options options() const;

    const BarcodeType m_type;
    int m_version = 0;
    int m_errorCorrection = 0;
    int m_columns = 0;
    int m_segmentsPerRow = 0;
    int m_maxiCodeMode = 0;
    QString m_postcode;
    int m_country = 0;
    int m_serviceClass = 0;
    QString m_linearComponent;
};

Options ZintBarcodePrivate::options() const
{
    Options options;
    switch (m_type) {
    case TypeMicroQRCode:
    case TypeRMQRCode:
    case TypeHanXin:
        if (m_errorCorrection != 0)
            options.option1 = m_errorCorrection;
        options.option2 = m_version;
        break;
    case TypeMicroPdf417:
    case TypeCompactPdf417:
    case TypeCodablockF:
    case TypeHibcMicroPdf417:
    case TypeHibcCodablockF:
        options.option2 = m_columns;
        break;
    case TypeDataBarExpandedStacked:
        options.option2 = m_segmentsPerRow / 2; // libzint counts pairs of segments
        break;
    case TypeMaxiCode: {
        int mode = m_maxiCodeMode;
        if (mode == 0 && !m_postcode.isEmpty()) {
            const bool numeric =
                std::all_of(m_postcode.cbegin(), m_postcode.cend(), [](QChar c) { return c.isDigit(); });
            mode = numeric ? 2 : 3;
        }
        if (mode != 0)
            options.option1 = mode;
        break;
    }
    default:
        break;
    }
    return options;
}

ZintBarcode::ZintBarcode(BarcodeType type)
    : AbstractBarcode(capabilitiesOf(type) & SymbologyTable::Linear ? DimensionsOneD : DimensionsTwoD)
    , d_ptr(new ZintBarcodePrivate(type))
{
    const int quiet = defaultQuietZone(type);
    const unsigned capabilities = capabilitiesOf(type);
    if (capabilities & SymbologyTable::Linear)
        setDefaultQuietZone(QMargins(quiet, 0, quiet, 0));
    else if (type == TypeMaxiCode)
        setDefaultQuietZone(QMargins(quiet, quiet, quiet, quiet) * MaxiCodePixelsPerModule);
    else
        setDefaultQuietZone(QMargins(quiet, quiet, quiet, quiet));
    if (capabilities & (SymbologyTable::Gs1 | SymbologyTable::Gs1Only))
        setGs1Supported();
    if (type == TypeMaxiCode) {
        setPreferredModuleFactor(1);
        setMinimumModuleFactor(1);
    }
}

ZintBarcode::~ZintBarcode()
{
    delete d_ptr;
}

BarcodeType ZintBarcode::type() const
{
    return d_ptr->m_type;
}

int ZintBarcode::version() const
{
    return d_ptr->m_version;
}

namespace {

// The largest version() and errorCorrection() of type; 0 where it has none.
int maxVersion(BarcodeType type)
{
    return type == TypeMicroQRCode ? 4
        : type == TypeRMQRCode     ? 38
        : type == TypeHanXin       ? ZintBarcode::MaxVersion
                                   : 0;
}

// The range of columns() for type; empty (1 to 0) where it has none.
std::pair<int, int> columnRange(BarcodeType type)
{
    switch (type) {
    case TypeMicroPdf417:
    case TypeHibcMicroPdf417:
        return {1, 4};
    case TypeCompactPdf417:
        return {1, 30};
    case TypeCodablockF:
    case TypeHibcCodablockF:
        return {9, ZintBarcode::MaxColumns};
    default:
        return {1, 0};
    }
}

int maxErrorCorrection(BarcodeType type)
{
    return type == TypeMicroQRCode ? 3 : type == TypeRMQRCode || type == TypeHanXin ? 4 : 0;
}

} // namespace

void ZintBarcode::setVersion(int version)
{
    if (version < 0 || version > maxVersion(d_ptr->m_type) || version == d_ptr->m_version)
        return;
    d_ptr->m_version = version;
    invalidate();
}

int ZintBarcode::errorCorrection() const
{
    return d_ptr->m_errorCorrection;
}

void ZintBarcode::setErrorCorrection(int level)
{
    const bool rmqrLevel = d_ptr->m_type != TypeRMQRCode || level == 0 || level == 2 || level == 4;
    if (level < 0 || level > maxErrorCorrection(d_ptr->m_type) || !rmqrLevel || level == d_ptr->m_errorCorrection)
        return;
    d_ptr->m_errorCorrection = level;
    invalidate();
}

int ZintBarcode::columns() const
{
    return d_ptr->m_columns;
}

void ZintBarcode::setColumns(int columns)
{
    const std::pair<int, int> range = columnRange(d_ptr->m_type);
    if ((columns != 0 && (columns < range.first || columns > range.second)) || columns == d_ptr->m_columns)
        return;
    d_ptr->m_columns = columns;
    invalidate();
}

int ZintBarcode::segmentsPerRow() const
{
    return d_ptr->m_segmentsPerRow;
}

void ZintBarcode::setSegmentsPerRow(int segments)
{
    if (segments < 0 || segments > MaxSegmentsPerRow || segments % 2 != 0 || segments == d_ptr->m_segmentsPerRow)
        return;
    d_ptr->m_segmentsPerRow = segments;
    invalidate();
}

int ZintBarcode::maxiCodeMode() const
{
    return d_ptr->m_maxiCodeMode;
}

void ZintBarcode::setMaxiCodeMode(int mode)
{
    if ((mode != 0 && (mode < 2 || mode > 6)) || mode == d_ptr->m_maxiCodeMode)
        return;
    d_ptr->m_maxiCodeMode = mode;
    invalidate();
}

void ZintBarcode::setStructuredCarrierMessage(const QString &postcode, int country, int serviceClass)
{
    if (country < 0 || country > 999 || serviceClass < 0 || serviceClass > 999)
        return;
    d_ptr->m_postcode = postcode;
    d_ptr->m_country = postcode.isEmpty() ? 0 : country;
    d_ptr->m_serviceClass = postcode.isEmpty() ? 0 : serviceClass;
    invalidate();
}

QString ZintBarcode::postcode() const
{
    return d_ptr->m_postcode;
}

int ZintBarcode::country() const
{
    return d_ptr->m_country;
}

int ZintBarcode::serviceClass() const
{
    return d_ptr->m_serviceClass;
}

QString ZintBarcode::linearComponent() const
{
    return d_ptr->m_linearComponent;
}

void ZintBarcode::setLinearComponent(const QString &elements)
{
    if (elements == d_ptr->m_linearComponent)
        return;
    d_ptr->m_linearComponent = elements;
    invalidate();
}

QImage ZintBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const BarcodeType type = d_ptr->m_type;
    if (!isZintType(type)) {
        setErrorString(QStringLiteral("ZintBarcode makes no symbol of type %1.").arg(int(type)));
        return QImage();
    }
    if (!ZintUtil::isAvailable()) {
        setErrorString(
            QStringLiteral("%1 is made through libzint, and Linvar was built without libzint.").arg(titleOf(type)));
        return QImage();
    }
    AbstractBarcodePrivate *const d = AbstractBarcodePrivate::get(this);
    const unsigned capabilities = capabilitiesOf(type);
    ZintUtil::Request request;
    request.type = type;
    request.gs1 = isGs1() || (capabilities & SymbologyTable::Gs1Only);
    request.text = !d->m_dataIsBytes || request.gs1;
    request.data = zintData(*d);
    // Asked for whatever showText() says: the text is laid out with the image, drawn on demand.
    request.humanReadable = capabilities & SymbologyTable::HumanReadable;
    const Options options = d_ptr->options();
    request.option1 = options.option1;
    request.option2 = options.option2;
    if (type == TypeMaxiCode && !d_ptr->m_postcode.isEmpty()) {
        request.primary = d_ptr->m_postcode.toUtf8() + QByteArray::number(d_ptr->m_country).rightJustified(3, '0')
            + QByteArray::number(d_ptr->m_serviceClass).rightJustified(3, '0');
    } else if (type == TypeGs1Composite) {
        if (d_ptr->m_linearComponent.isEmpty()) {
            setErrorString(QStringLiteral("GS1 Composite needs its linear component (setLinearComponent)."));
            return QImage();
        }
        request.primary = d_ptr->m_linearComponent.toUtf8();
    }

    const QRgb dark = d->m_foregroundRgba;
    const QRgb light = d->m_backgroundRgba;
    // The quiet zone (pixels) and rows the symbol is painted in.
    const AbstractBarcodePrivate::Frame frame = AbstractBarcodePrivate::frame(this);
    const auto refused = [&](const ZintUtil::Symbol &symbol) {
        setErrorString(
            refusal(type, symbol.error.isEmpty() ? QStringLiteral("libzint made no symbol") : symbol.error));
        return QImage();
    };
    if (type == TypeMaxiCode) {
        const ZintUtil::Symbol symbol = ZintUtil::encode(request);
        if (!symbol.error.isEmpty() || symbol.rows <= 0 || symbol.columns <= 0)
            return refused(symbol);
        return paintMaxiCode(symbol, frame.quietZone.left(), dark, light);
    }

    // The text is taken only when shown: showing it, like every setting, paints anew.
    request.takeText = d->m_showText;
    ZintUtil::Symbol symbol;
    const bool linear = capabilities & SymbologyTable::Linear;
    // Stacked, matrix and postal symbols: each row as many pixels high as its modules.
    QImage image = ZintUtil::paint(request, dark, light, frame.quietZone, linear, &symbol, frame.rows);
    if (image.isNull())
        return refused(symbol);
    if (linear && !symbol.text.isEmpty())
        d->m_text = HumanReadableText::centred(symbol.text, image.width(), frame.quietZone.left());
    return image;
}

} // namespace Linvar
