// SPDX-License-Identifier: BSD-3-Clause
#include "abstractbarcode.h"
#include "abstractbarcode_p.h"
#include "symbolpainter_p.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Linvar {

namespace {

// Largest image toImage will allocate: 2^28 pixels, 1 GiB at 32 bits per pixel.
constexpr double MaxOutputPixels = double(1 << 28);

// Whole factor of the preferred size: a surface of ratio 2 or more has the pixels to spare.
int preferredFactor(int moduleFactor, qreal devicePixelRatio)
{
    return devicePixelRatio < 2 ? moduleFactor : std::max(1, moduleFactor / 2);
}

// Enlarges src by whole factors, copying pixels rather than painting them: every module becomes
// an sx × sy block of exactly its own colour, translucent colours included.
QImage enlarge(const QImage &src, int sx, int sy)
{
    const int width = src.width();
    const int height = src.height();
    QImage out(width * sx, height * sy, src.format());
    if (out.isNull())
        return out;
    // Raw rows: QImage's accessors are out-of-line calls, too slow per pixel.
    const qsizetype inStride = src.bytesPerLine();
    const qsizetype outStride = out.bytesPerLine();
    const size_t rowBytes = size_t(out.width()) * sizeof(QRgb);
    const uchar *in = src.constBits();
    uchar *row = out.bits();
    for (int y = 0; y < height; ++y, in += inStride) {
        const auto *modules = reinterpret_cast<const QRgb *>(in);
        auto *pixel = reinterpret_cast<QRgb *>(row);
        for (int x = 0; x < width; ++x, pixel += sx)
            std::fill_n(pixel, sx, modules[x]);
        const uchar *first = row;
        row += outStride;
        for (int r = 1; r < sy; ++r, row += outStride)
            std::memcpy(row, first, rowBytes);
    }
    return out;
}

// image with its quiet zone `from` (pixels) replaced by `to`, the new margins in quiet, and its
// rows repeated rows times; a copy of pixels, so the symbol itself stays exact.
QImage reframe(const QImage &image, const QMargins &from, const QMargins &to, int rows, QRgb quiet)
{
    const QImage src = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int width = src.width() - from.left() - from.right();
    const int height = src.height() - from.top() - from.bottom();
    if (width <= 0 || height <= 0)
        return src;
    QImage out(width + to.left() + to.right(), height * rows + to.top() + to.bottom(), src.format());
    if (out.isNull())
        return out;
    out.fill(quiet);
    const size_t rowBytes = size_t(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y) {
        const uchar *in = src.constScanLine(y + from.top()) + from.left() * sizeof(QRgb);
        for (int r = 0; r < rows; ++r)
            std::memcpy(out.scanLine(to.top() + y * rows + r) + to.left() * sizeof(QRgb), in, rowBytes);
    }
    return out;
}

} // namespace

AbstractBarcodePrivate::AbstractBarcodePrivate(AbstractBarcode *owner, AbstractBarcode::Dimensions dimension)
    : m_dimension(dimension)
    , m_preferredModuleFactor(dimension == AbstractBarcode::DimensionsOneD ? 2 : 4)
    , q(owner)
{
}

void AbstractBarcodePrivate::invalidate()
{
    m_cache = QImage();
    m_failed = false;
    m_error.clear();
    m_text = HumanReadableText();
    m_runs = SymbolPainter::Runs();
    m_runsValid = false;
}

const SymbolPainter::Runs &AbstractBarcodePrivate::runs()
{
    if (!m_runsValid) {
        m_runs = SymbolPainter::mergedRuns(m_cache, m_background.rgba());
        m_runsValid = true;
    }
    return m_runs;
}

void AbstractBarcodePrivate::recompute()
{
    if (!m_cache.isNull() || m_failed)
        return;
    int length = 0;
    if (m_data.userType() == QMetaType::QString)
        length = m_data.toString().size();
    else if (m_data.userType() == QMetaType::QByteArray)
        length = m_data.toByteArray().size();
    if (length == 0)
        return;
    m_error.clear();
    m_text = HumanReadableText();
    m_runsValid = false;
    if (m_gs1 && !m_gs1Supported) {
        m_error = QStringLiteral("This symbology has no GS1 mode.");
        m_failed = true;
        return;
    }
    m_cache = q->paintImage(QSizeF());
    m_failed = m_cache.isNull() && !m_error.isEmpty();
    if (m_cache.isNull())
        return;
    const bool linear = m_dimension == AbstractBarcode::DimensionsOneD;
    const int rows = linear ? m_barHeight : 1;
    if (m_quietZone < 0 && rows == 1)
        return;
    QMargins to = m_defaultQuietZone;
    if (m_quietZone >= 0) {
        const int m = m_quietZone;
        to = linear ? QMargins(m, 0, m, 0) : QMargins(m, m, m, m);
    }
    const QRgb quiet = m_background.rgba();
    m_cache = reframe(m_cache, m_defaultQuietZone, to, rows, quiet);
}

AbstractBarcode::AbstractBarcode()
    : AbstractBarcode(DimensionsUnset)
{
}

AbstractBarcode::AbstractBarcode(Dimensions dimension)
    : d(new AbstractBarcodePrivate(this, dimension))
{
}

AbstractBarcode::~AbstractBarcode()
{
    delete d;
}

QString AbstractBarcode::data() const
{
    return d->m_data.userType() == QMetaType::QString ? d->m_data.toString() : QString();
}

QByteArray AbstractBarcode::byteArrayData() const
{
    return d->m_data.userType() == QMetaType::QByteArray ? d->m_data.toByteArray() : QByteArray();
}

void AbstractBarcode::setData(const QString &data)
{
    d->m_data = data;
    d->invalidate();
}

void AbstractBarcode::setData(const QByteArray &data)
{
    d->m_data = data;
    d->invalidate();
}

const QColor &AbstractBarcode::foregroundColor() const
{
    return d->m_foreground;
}

const QColor &AbstractBarcode::backgroundColor() const
{
    return d->m_background;
}

void AbstractBarcode::setForegroundColor(const QColor &color)
{
    if (color != d->m_foreground) {
        d->m_foreground = color;
        d->invalidate();
    }
}

void AbstractBarcode::setBackgroundColor(const QColor &color)
{
    if (color != d->m_background) {
        d->m_background = color;
        d->invalidate();
    }
}

AbstractBarcode::Dimensions AbstractBarcode::dimensions() const
{
    return d->m_dimension;
}

QImage AbstractBarcode::toImage(const QSizeF &size)
{
    d->recompute();
    const QImage &cache = d->m_cache;
    if (cache.isNull())
        return QImage();
    const int w = cache.width();
    const int h = cache.height();
    // Written so that NaN sizes are refused too.
    if (!(size.width() >= w && size.height() >= h))
        return QImage();

    double sx = std::floor(size.width() / w);
    double sy = std::floor(size.height() / h);
    if (d->m_dimension == DimensionsTwoD)
        sx = sy = std::min(sx, sy);
    const double outWidth = sx * w;
    const double outHeight = sy * h;
    constexpr double maxSide = std::numeric_limits<int>::max();
    if (outWidth > maxSide || outHeight > maxSide || outWidth * outHeight > MaxOutputPixels)
        return QImage();

    // Subclasses outside this library may paint in any format; enlarge() works on 32-bit pixels.
    const QImage src = cache.depth() == 32 ? cache : cache.convertToFormat(QImage::Format_ARGB32);
    if (d->m_showText && !d->m_text.isEmpty() && d->m_dimension != DimensionsTwoD && h == 1) {
        // QImage counts 96 dots an inch, as the text layout of paint() on an image does.
        const SymbolPainter::Layout layout =
            SymbolPainter::layoutFor(cache.size(), false, QRectF(0, 0, sx * w, std::floor(size.height())),
                                     SymbolPainter::fontInPixels(textFont(), 96), &d->m_text);
        if (!layout.text.isEmpty()) {
            QImage out = enlarge(src, int(sx), int(sy));
            if (!out.isNull()) {
                const QRgb background = d->runs().background;
                SymbolPainter::paintTextBand(&out, int(layout.symbol.height()), layout, d->m_text, background,
                                             d->m_foreground.rgba());
            }
            return out;
        }
    }
    return enlarge(src, int(sx), int(sy));
}

QSizeF AbstractBarcode::trueMinimumSize() const
{
    d->recompute();
    return d->m_cache.size();
}

QSizeF AbstractBarcode::minimumSize() const
{
    d->recompute();
    const QImage &cache = d->m_cache;
    if (cache.isNull())
        return QSizeF(-1, -1);
    switch (d->m_dimension) {
    case DimensionsOneD:
        return QSizeF(cache.width(), std::max(cache.height(), 10));
    case DimensionsTwoD:
        return QSizeF(d->m_minimumModuleFactor * cache.width(), d->m_minimumModuleFactor * cache.height());
    case DimensionsUnset:
        break;
    }
    return QSizeF(-1, -1);
}

QSizeF AbstractBarcode::preferredSize(qreal devicePixelRatio) const
{
    d->recompute();
    // A null cache counts as 0 × 0 here, unlike in minimumSize().
    const int w = d->m_cache.width();
    const int h = d->m_cache.height();
    switch (d->m_dimension) {
    case DimensionsOneD:
        return QSizeF(preferredFactor(d->m_preferredModuleFactor, devicePixelRatio) * w, std::max(h, 50));
    case DimensionsTwoD: {
        const int f = preferredFactor(d->m_preferredModuleFactor, devicePixelRatio);
        return QSizeF(f * w, f * h);
    }
    case DimensionsUnset:
        break;
    }
    return QSizeF(-1, -1);
}

void AbstractBarcode::setMinimumSize(const QSizeF &size)
{
    Q_UNUSED(size)
}

QString AbstractBarcode::errorString() const
{
    d->recompute();
    return d->m_error;
}

void AbstractBarcode::setErrorString(const QString &reason)
{
    d->m_error = reason;
}

void AbstractBarcode::invalidate()
{
    d->invalidate();
}

void AbstractBarcode::paint(QPainter *painter, const QRectF &target)
{
    d->recompute();
    if (d->m_cache.isNull() || !painter || !painter->device())
        return;
    const HumanReadableText *text = d->m_showText ? &d->m_text : nullptr;
    const SymbolPainter::Layout layout =
        SymbolPainter::layoutFor(d->m_cache.size(), d->m_dimension == DimensionsTwoD, target,
                                 SymbolPainter::fontInPixels(textFont(), painter->device()->logicalDpiY()), text);
    SymbolPainter::paint(painter, d->runs(), layout, text, d->m_foreground.rgba());
}

QByteArray AbstractBarcode::toSvg(const QSizeF &size)
{
    d->recompute();
    if (d->m_cache.isNull())
        return QByteArray();
    const HumanReadableText *text = d->m_showText && !d->m_text.isEmpty() ? &d->m_text : nullptr;
    const QFont font = text ? SymbolPainter::fontInPixels(textFont(), 96) : QFont();
    const bool twoD = d->m_dimension == DimensionsTwoD;
    QSizeF area = size;
    if (!area.isValid() || area.isEmpty()) {
        area = twoD ? QSizeF(d->m_cache.size()) : preferredSize(1.0);
        if (text)
            area.rheight() += std::ceil(QFontMetricsF(font).height());
    }
    SymbolPainter::Layout layout =
        SymbolPainter::layoutFor(d->m_cache.size(), twoD, QRectF(QPointF(0, 0), area), font, text);
    if (layout.symbol.isEmpty())
        return QByteArray();
    // The document is the symbol's box.
    const QPointF offset = layout.symbol.topLeft();
    layout.symbol.translate(-offset);
    layout.text.translate(-offset);
    return SymbolPainter::svg(d->runs(), layout, text, d->m_foreground.rgba());
}

bool AbstractBarcode::showText() const
{
    return d->m_showText;
}

void AbstractBarcode::setShowText(bool show)
{
    d->m_showText = show;
}

QFont AbstractBarcode::textFont() const
{
    if (d->m_fontSet)
        return d->m_font;
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    return font;
}

void AbstractBarcode::setTextFont(const QFont &font)
{
    d->m_font = font;
    d->m_fontSet = true;
}

int AbstractBarcode::quietZone() const
{
    return d->m_quietZone;
}

void AbstractBarcode::setQuietZone(int modules)
{
    if (modules < -1 || modules > MaxQuietZone || modules == d->m_quietZone)
        return;
    d->m_quietZone = modules;
    d->invalidate();
}

int AbstractBarcode::barHeight() const
{
    return d->m_barHeight;
}

void AbstractBarcode::setBarHeight(int rows)
{
    if (rows < 1 || rows > MaxBarHeight || rows == d->m_barHeight)
        return;
    d->m_barHeight = rows;
    d->invalidate();
}

bool AbstractBarcode::isGs1() const
{
    return d->m_gs1;
}

void AbstractBarcode::setGs1(bool gs1)
{
    if (gs1 == d->m_gs1)
        return;
    d->m_gs1 = gs1;
    d->invalidate();
}

void AbstractBarcode::setDefaultQuietZone(const QMargins &margins)
{
    d->m_defaultQuietZone = margins;
}

void AbstractBarcode::setGs1Supported()
{
    d->m_gs1Supported = true;
}

void AbstractBarcode::setPreferredModuleFactor(int factor)
{
    Q_ASSERT(factor >= 1);
    d->m_preferredModuleFactor = std::max(1, factor);
}

void AbstractBarcode::setMinimumModuleFactor(int factor)
{
    Q_ASSERT(factor >= 1);
    d->m_minimumModuleFactor = std::max(1, factor);
}

} // namespace Linvar
