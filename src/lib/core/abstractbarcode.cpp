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
#include <initializer_list>
#include <limits>

namespace Linvar {

namespace {

// Largest image toImage will allocate: 2^28 pixels, 1 GiB at 32 bits per pixel.
constexpr double MaxOutputPixels = double(1 << 28);

// Largest side or coordinate, in pixels or user units, that toImage, toSvg and paint take: what
// an int holds, as QImage, QRect and the paint engines count.
constexpr double MaxCoordinate = double(std::numeric_limits<int>::max());

// Why a size or rectangle cannot be drawn at all (NaN, infinite, or beyond an int); empty when
// it can.
QString extentRefusal(const char *what, std::initializer_list<qreal> values)
{
    for (const qreal value : values) {
        // Negative values pass while their magnitude fits, as a target may start at -20.
        // isfinite() is tested first because a comparison with NaN is false and would let it
        // through.
        if (!std::isfinite(value) || std::abs(value) > MaxCoordinate)
            return QStringLiteral("The %1 is not a finite size of at most %2 on each side.")
                .arg(QLatin1String(what))
                .arg(std::numeric_limits<int>::max());
    }
    return QString();
}

// Whole factor of the preferred size: a surface of ratio 2 or more has the pixels to spare.
int preferredFactor(int moduleFactor, qreal devicePixelRatio)
{
    // The division drops the remainder, so the result is held at 1 or more: at ratio 2 a factor of
    // 4 gives 2, and a factor of 1 gives 1 rather than 0.
    return devicePixelRatio < 2 ? moduleFactor : std::max(1, moduleFactor / 2);
}

// Enlarges src by whole factors, copying pixels rather than painting them: every module becomes
// an sx × sy block of exactly its own colour, translucent colours included.
QImage enlarge(const QImage &src, int sx, int sy)
{
    // src must have 32-bit pixels, as its rows are read as QRgb below; toImage() converts other
    // formats before the call.
    const int width = src.width();
    const int height = src.height();
    QImage out(width * sx, height * sy, src.format());
    if (out.isNull())
        return out;
    // Raw rows: QImage's accessors are out-of-line calls, too slow per pixel.
    const qsizetype inStride = src.bytesPerLine();
    // The two strides are kept apart from rowBytes because QImage decides how long a row is in
    // memory.
    const qsizetype outStride = out.bytesPerLine();
    const size_t rowBytes = size_t(out.width()) * sizeof(QRgb);
    const uchar *in = src.constBits();
    uchar *row = out.bits();
    for (int y = 0; y < height; ++y, in += inStride) {
        const auto *modules = reinterpret_cast<const QRgb *>(in);
        auto *pixel = reinterpret_cast<QRgb *>(row);
        for (int x = 0; x < width; ++x, pixel += sx)
            std::fill_n(pixel, sx, modules[x]);
        // The first row of a block is built pixel by pixel and then copied sy - 1 times. With 2
        // rows of 3 modules, sx 2 and sy 3, two rows of 6 pixels are filled and four are copied.
        const uchar *first = row;
        row += outStride;
        for (int r = 1; r < sy; ++r, row += outStride)
            std::memcpy(row, first, rowBytes);
    }
    return out;
}

// image with its quiet zone `from` (pixels) replaced by `to`, the new margins in quiet, and its
// rows repeated rows times; a copy of pixels, so the symbol itself stays exact. Only for
// subclasses outside this library, which paint their own default quiet zone.
QImage reframe(const QImage &image, const QMargins &from, const QMargins &to, int rows, QRgb quiet)
{
    // The byte offsets below count four bytes a pixel, so any other depth is converted first.
    const QImage src = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int width = src.width() - from.left() - from.right();
    const int height = src.height() - from.top() - from.bottom();
    // Margins that cover the whole image leave no symbol to cut out; the image then keeps its own
    // quiet zone and its rows are not repeated.
    if (width <= 0 || height <= 0)
        return src;
    // A one-row image 113 wide with margins of 11 and 7 holds 95 modules; new margins of 5 and 5
    // with 3 rows make it 105 × 3.
    QImage out(width + to.left() + to.right(), height * rows + to.top() + to.bottom(), src.format());
    if (out.isNull())
        return out;
    // The whole image takes the quiet colour first, so that the copy below needs to write nothing
    // but the symbol.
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

// DimensionsUnset gets the factor 4 as well. The owner is only stored here, since its subclass is
// not constructed yet and its virtual methods cannot be called.
AbstractBarcodePrivate::AbstractBarcodePrivate(AbstractBarcode *owner, AbstractBarcode::Dimensions dimension)
    : m_dimension(dimension)
    , m_preferredModuleFactor(dimension == AbstractBarcode::DimensionsOneD ? 2 : 4)
    , q(owner)
{
}

// Nothing is encoded here: the next call that needs the symbol does it through recompute(), so
// several setters in a row cost one encoding.
void AbstractBarcodePrivate::invalidate()
{
    // Called for every new content: only what holds something is reset.
    if (!m_cache.isNull())
        m_cache = QImage();
    // Without this, recompute() would take the old refusal as final and never try the new content.
    m_failed = false;
    m_error.clear();
    m_drawError.clear();
    clearText();
    // The runs are derived from m_cache and would otherwise go on drawing the previous symbol.
    if (m_runsValid) {
        m_runs = SymbolPainter::Runs();
        m_runsValid = false;
    }
}

void AbstractBarcodePrivate::clearText()
{
    if (!m_text.groups.isEmpty() || !m_text.guards.isEmpty())
        m_text = HumanReadableText();
    // Reset whatever the test above found, because fontFor() chooses the font by this value even
    // when there are no groups or guards.
    m_text.fontModules = 0;
}

// Needs a cache filled by recompute(); paint() and toSvg() return on a null cache before they come
// here. The merged runs are kept, so repeated drawing of one symbol merges them once.
const SymbolPainter::Runs &AbstractBarcodePrivate::runs()
{
    if (!m_runsValid) {
        m_runs = SymbolPainter::mergedRuns(m_cache, m_backgroundRgba);
        m_runsValid = true;
    }
    return m_runs;
}

void AbstractBarcodePrivate::recompute()
{
    // A symbol or a final refusal is kept until invalidate(). A null image that came without a
    // reason sets neither, so the next call paints again.
    if (!m_cache.isNull() || m_failed)
        return;
    // Empty content is no failure: the cache stays null and no reason is given.
    if (dataSize() == 0)
        return;
    m_error.clear();
    clearText();
    m_runsValid = false;
    // Settings the symbology cannot honour are refused before paintImage() runs, so a subclass
    // does not have to check for them.
    if (m_gs1 && !m_gs1Supported) {
        m_error = QStringLiteral("This symbology has no GS1 mode.");
        m_failed = true;
        return;
    }
    if (m_showText && !q->supportsText()) {
        m_error = QStringLiteral("This symbology has no human-readable text.");
        m_failed = true;
        return;
    }
    // Has to be cleared before paintImage(), during which a call of frame() sets it; left over
    // from an earlier symbol, it would suppress the reframing below.
    m_framed = false;
    m_cache = q->paintImage(QSizeF());
    // Both conditions count: only a null image with a reason is remembered as refused.
    m_failed = m_cache.isNull() && !m_error.isEmpty();
    if (m_cache.isNull() || m_framed)
        return;
    // From here on the generator has painted its default quiet zone and has not asked for a frame,
    // so the settings are applied to its finished image.
    const Frame to = frameAsked();
    // The default quiet zone with a single row is what the generator has already painted.
    if (m_quietZone < 0 && to.rows == 1)
        return;
    // The text moves with the left margin: a default of 10 replaced by a quiet zone of 4 shifts it
    // by -6 modules.
    m_cache = reframe(m_cache, m_defaultQuietZone, to.quietZone, to.rows, m_backgroundRgba);
    // The text was placed for the generator's own quiet zone.
    m_text.shift(to.quietZone.left() - m_defaultQuietZone.left());
}

AbstractBarcodePrivate::Frame AbstractBarcodePrivate::frame()
{
    // Asking for the frame means the generator draws the quiet zone and rows itself; recompute()
    // then leaves its image alone, which would otherwise be framed twice.
    m_framed = true;
    return frameAsked();
}

AbstractBarcodePrivate::Frame AbstractBarcodePrivate::frameAsked() const
{
    const bool linear = m_dimension == AbstractBarcode::DimensionsOneD;
    Frame frame;
    frame.rows = linear ? m_barHeight : 1;
    frame.quietZone = m_defaultQuietZone;
    // 0 is a real setting that removes the margins; only -1 keeps the default. A value of 3 gives
    // 3 modules left and right for a linear symbol and 3 on all four sides for the others.
    if (m_quietZone >= 0) {
        const int m = m_quietZone;
        frame.quietZone = linear ? QMargins(m, 0, m, 0) : QMargins(m, m, m, m);
    }
    return frame;
}

// Call after recompute(), since the choice depends on m_text. *maxPixels stays 0 unless the text
// is sized from the module and the caller has set a font; it is then that font's pixel size.
QFont AbstractBarcodePrivate::fontFor(qreal dpi, qreal *maxPixels) const
{
    *maxPixels = 0;
    if (m_text.fontModules > 0 && !m_fontSet) {
        QFont font(QStringLiteral("OCR-B"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(13);
        return font;
    }
    const QFont font = SymbolPainter::fontInPixels(q->textFont(), dpi);
    if (m_text.fontModules > 0)
        *maxPixels = font.pixelSize();
    return font;
}

// The pointer leads into m_text and is not owned by the caller; null means that the symbol is
// drawn without text. Content encoded later changes what it points to.
const HumanReadableText *AbstractBarcodePrivate::shownText() const
{
    return m_showText && !m_text.isEmpty() && m_dimension == AbstractBarcode::DimensionsOneD ? &m_text : nullptr;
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
    // The flag decides which kind is current, not whether a member is empty, so empty content
    // keeps its kind too.
    return d->m_dataIsBytes ? QString() : d->m_dataText;
}

QByteArray AbstractBarcode::byteArrayData() const
{
    return d->m_dataIsBytes ? d->m_dataBytes : QByteArray();
}

void AbstractBarcode::setData(const QString &data)
{
    d->m_dataText = data;
    // The other kind is let go only when it holds something: most callers set one kind only.
    if (!d->m_dataBytes.isNull())
        d->m_dataBytes = QByteArray();
    d->m_dataIsBytes = false;
    // Unlike the other setters, this does not compare with the old value: setting the same content
    // again encodes it again.
    d->invalidate();
}

void AbstractBarcode::setData(const QByteArray &data)
{
    d->m_dataBytes = data;
    if (!d->m_dataText.isNull())
        d->m_dataText = QString();
    d->m_dataIsBytes = true;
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
    // The colours are part of the cached pixels, so a new colour needs a new image; an equal one
    // keeps the cache.
    if (color != d->m_foreground) {
        d->m_foreground = color;
        d->m_foregroundRgba = color.rgba();
        d->invalidate();
    }
}

void AbstractBarcode::setBackgroundColor(const QColor &color)
{
    if (color != d->m_background) {
        d->m_background = color;
        // The QRgb form is kept beside the QColor because the pixel and drawing routines take it.
        // It must change together with m_background.
        d->m_backgroundRgba = color.rgba();
        d->invalidate();
    }
}

AbstractBarcode::Dimensions AbstractBarcode::dimensions() const
{
    return d->m_dimension;
}

// Shared by toImage() and imageSize(), so that both agree on the size. A plan returned early has
// an empty size, which the callers take as no image.
AbstractBarcodePrivate::Enlargement AbstractBarcodePrivate::enlargementFor(const QSizeF &size)
{
    recompute();
    Enlargement plan;
    if (m_cache.isNull())
        return plan;
    // Set on every call that has a symbol, which also clears the reason left by the previous
    // drawing.
    m_drawError = extentRefusal("image size", {size.width(), size.height()});
    if (!m_drawError.isEmpty())
        return plan;
    const int w = m_cache.width();
    const int h = m_cache.height();
    // Written so that NaN sizes are refused too.
    if (!(size.width() >= w && size.height() >= h))
        return plan;

    // Kept as double until the bounds below are checked, since the products may exceed an int. A
    // 113-pixel cache in a width of 400 gets the factor 3.
    double sx = std::floor(size.width() / w);
    double sy = std::floor(size.height() / h);
    // Modules must stay square: 29 × 29 in 300 × 200 allows 10 and 6, and takes 6 on both axes,
    // for 174 × 174.
    if (m_dimension == AbstractBarcode::DimensionsTwoD)
        sx = sy = std::min(sx, sy);
    const double outWidth = sx * w;
    const double outHeight = sy * h;
    constexpr double maxSide = std::numeric_limits<int>::max();
    // The bound itself is allowed: 16384 × 16384 is exactly 2^28 pixels and passes.
    if (outWidth > maxSide || outHeight > maxSide || outWidth * outHeight > MaxOutputPixels) {
        m_drawError = QStringLiteral("The image of %1 × %2 pixels would be larger than the %3 pixels "
                                     "toImage() makes.")
                          .arg(outWidth, 0, 'f', 0)
                          .arg(outHeight, 0, 'f', 0)
                          .arg(qint64(MaxOutputPixels));
        return plan;
    }
    const HumanReadableText *text = shownText();
    if (!text) {
        plan.sx = int(sx);
        plan.sy = int(sy);
        plan.size = QSize(plan.sx * w, plan.sy * h);
        return plan;
    }
    // QImage counts 96 dots an inch, as the text layout of paint() on an image does. The widest
    // factor whose text fits the width asked for; the largest when none does, the image then
    // wider than asked rather than the text clipped.
    qreal maxPixels = 0;
    const QFont font = fontFor(96, &maxPixels);
    SymbolPainter::Layout layout;
    // Stays in force when the loop finds no factor whose text fits.
    int factor = int(sx);
    for (int f = int(sx); f >= 1; --f) {
        // Only the width is compared in this search, so the rows are laid out one pixel high.
        layout = SymbolPainter::layoutAt(m_cache.size(), f, 1, font, maxPixels, text);
        if (layout.whole().width() <= size.width()) {
            factor = f;
            break;
        }
    }
    // Laid out again because the loop may have ended on another factor. Its text height gives the
    // rows: a height of 100 with a band of 20 leaves a one-row cache 80 rows, and a height of 10
    // still leaves 1.
    layout = SymbolPainter::layoutAt(m_cache.size(), factor, 1, font, maxPixels, text);
    // The band comes out of the height asked for; the bars keep at least a row a module.
    const int rows = std::max(1, int(std::floor((size.height() - layout.text.height()) / h)));
    layout = SymbolPainter::layoutAt(m_cache.size(), factor, rows, font, maxPixels, text);
    // Checked again with the text included, as the band and any overhang can make the image larger
    // than the bars measured above.
    const QSizeF whole = layout.whole().size();
    if (whole.width() > maxSide || whole.height() > maxSide || whole.width() * whole.height() > MaxOutputPixels)
        return plan;
    plan.sx = factor;
    plan.sy = rows;
    plan.layout = layout;
    // Rounded outwards to whole pixels, so a layout 10.2 wide from 0 gets 11 pixels and its edge
    // is not cut off.
    plan.size = layout.whole().toAlignedRect().size();
    return plan;
}

QImage AbstractBarcode::toImage(const QSizeF &size)
{
    const AbstractBarcodePrivate::Enlargement plan = d->enlargementFor(size);
    if (plan.size.isEmpty())
        return QImage();
    // Subclasses outside this library may paint in any format; enlarge() works on 32-bit pixels.
    const QImage &cache = d->m_cache;
    // The cache itself is left in its format; when it already has 32 bits, this is only a shared
    // reference to it.
    const QImage src = cache.depth() == 32 ? cache : cache.convertToFormat(QImage::Format_ARGB32);
    const QImage enlarged = enlarge(src, plan.sx, plan.sy);
    const HumanReadableText *text = d->shownText();
    if (!text || enlarged.isNull())
        return enlarged;
    return SymbolPainter::imageWithText(enlarged, plan.layout, *text, d->m_backgroundRgba, d->m_foregroundRgba);
}

QSize AbstractBarcode::imageSize(const QSizeF &size)
{
    return d->enlargementFor(size).size;
}

QSizeF AbstractBarcode::trueMinimumSize() const
{
    // Encodes on first use although the method is const, as constness does not extend to what d
    // points to. The other const size queries do the same.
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
        // A one-row symbol 113 modules wide gives 113 × 10.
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
    case DimensionsOneD: {
        // Applies to the width only; the height of a linear symbol comes from its rows and the
        // minimum of 50.
        const int f = preferredFactor(d->m_preferredModuleFactor, devicePixelRatio);
        const HumanReadableText *text = d->shownText();
        if (!text || d->m_cache.isNull())
            return QSizeF(f * w, std::max(h, 50));
        // The text's width where it reaches past the bars; a bar height set gets the band
        // below it, the default height holds it.
        qreal maxPixels = 0;
        const QSizeF whole =
            SymbolPainter::layoutAt(d->m_cache.size(), f, 1, d->fontFor(96, &maxPixels), maxPixels, text)
                .whole()
                .size();
        // At one pixel a row, the whole height less h is what the text adds. With an 18-pixel
        // band, 1 row gives 50, 30 rows give 50 + 18 = 68 and 60 rows give 78.
        return QSizeF(whole.width(), h == 1 ? 50 : std::max(h, 50) + (whole.height() - h));
    }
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
    // Encodes if needed, so the reason can be read without drawing first. A reason against the
    // content goes before one against a size.
    d->recompute();
    return d->m_error.isEmpty() ? d->m_drawError : d->m_error;
}

void AbstractBarcode::setErrorString(const QString &reason)
{
    // Only stores the reason; recompute() clears it before paintImage() and judges the outcome
    // afterwards, so it has to be set while paintImage() runs.
    d->m_error = reason;
}

void AbstractBarcode::invalidate()
{
    d->invalidate();
}

void AbstractBarcode::paint(QPainter *painter, const QRectF &target)
{
    d->recompute();
    // The device is needed as well as the painter, as its resolution sizes the font below.
    if (d->m_cache.isNull() || !painter || !painter->device())
        return;
    // The far edges are checked too: x and width of 2e9 each fit an int, but their sum does not.
    d->m_drawError =
        extentRefusal("target rectangle",
                      {target.x(), target.y(), target.width(), target.height(), target.right(), target.bottom()});
    if (!d->m_drawError.isEmpty())
        return;
    const HumanReadableText *text = d->shownText();
    qreal maxPixels = 0;
    const QFont font = d->fontFor(painter->device()->logicalDpiY(), &maxPixels);
    const SymbolPainter::Layout layout =
        SymbolPainter::layoutFor(d->m_cache.size(), d->m_dimension == DimensionsTwoD, target, font, maxPixels, text);
    SymbolPainter::paint(painter, d->runs(), layout, text, d->m_foregroundRgba);
}

QByteArray AbstractBarcode::toSvg(const QSizeF &size)
{
    d->recompute();
    if (d->m_cache.isNull())
        return QByteArray();
    // Negative sides pick the default size; NaN, infinity and sides beyond an int are refused.
    const bool defaultSize = !std::isnan(size.width()) && !std::isnan(size.height()) && !size.isValid();
    // The negative sides of a default size are not measured, as they are never used as lengths.
    d->m_drawError = defaultSize ? QString() : extentRefusal("SVG size", {size.width(), size.height()});
    if (!d->m_drawError.isEmpty())
        return QByteArray();
    const HumanReadableText *text = d->shownText();
    qreal maxPixels = 0;
    const QFont font = d->fontFor(96, &maxPixels);
    const bool twoD = d->m_dimension == DimensionsTwoD;
    const QSize modules = d->m_cache.size();
    SymbolPainter::Layout layout;
    // Only a size with both sides above zero is filled; the others take a default size below.
    if (size.isValid() && !size.isEmpty()) {
        layout = SymbolPainter::layoutFor(modules, twoD, QRectF(QPointF(0, 0), size), font, maxPixels, text);
    } else if (twoD) {
        // A target as large as the cache gives one unit a module; text belongs to linear symbols,
        // so none is passed.
        layout = SymbolPainter::layoutFor(modules, true, QRectF(QPointF(0, 0), QSizeF(modules)), font, 0, nullptr);
    } else {
        // The preferred size of the bars, the text added below them.
        const QSizeF bars(preferredFactor(d->m_preferredModuleFactor, 1.0) * modules.width(),
                          std::max(modules.height(), 50));
        // Turns the size of the bars back into units a module and units a row: one row becomes 50
        // high, while 120 rows stay at 1 each.
        layout = SymbolPainter::layoutAt(modules, bars.width() / modules.width(),
                                         bars.height() / modules.height(), font, maxPixels, text);
    }
    // A target that leaves the symbol no room gives an empty document rather than one with nothing
    // visible.
    if (layout.symbol.isEmpty())
        return QByteArray();
    return SymbolPainter::svg(d->runs(), layout, text, d->m_foregroundRgba);
}

bool AbstractBarcode::showText() const
{
    return d->m_showText;
}

void AbstractBarcode::setShowText(bool show)
{
    if (show == d->m_showText)
        return;
    d->m_showText = show;
    // The text and its refusal are both settled in recompute(), so switching it needs a new
    // encoding.
    d->invalidate();
}

void AbstractBarcode::resetTextFont()
{
    // No invalidate() here or in setTextFont(): fontFor() reads the font at each drawing and the
    // cached image holds only modules.
    d->m_font = QFont();
    d->m_fontSet = false;
}

bool AbstractBarcode::supportsText() const
{
    return d->m_dimension == DimensionsOneD;
}

bool AbstractBarcode::quietZoneMarks() const
{
    return d->m_quietZoneMarks;
}

void AbstractBarcode::setQuietZoneMarks(bool marks)
{
    if (marks == d->m_quietZoneMarks)
        return;
    d->m_quietZoneMarks = marks;
    d->invalidate();
}

QSizeF AbstractBarcode::sizeForModule(qreal moduleWidth, qreal rowHeight, qreal dpi) const
{
    d->recompute();
    const QSize modules = d->m_cache.size();
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (modules.isEmpty() || !(moduleWidth > 0) || !(rowHeight > 0))
        return QSizeF();
    // rowHeight is checked but not used here: 29 × 29 modules at 0.5 give 14.5 × 14.5.
    if (d->m_dimension == DimensionsTwoD)
        return QSizeF(modules.width() * moduleWidth, modules.height() * moduleWidth);
    qreal maxPixels = 0;
    const QFont font = d->fontFor(dpi, &maxPixels);
    return SymbolPainter::layoutAt(modules, moduleWidth, rowHeight, font, maxPixels, d->shownText()).whole().size();
}

QFont AbstractBarcode::textFont() const
{
    // The flag, not the font's value, tells whether one was set, so a caller can set a font equal
    // to the default and still replace the retail digits' own.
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
    // Values out of range are dropped rather than clamped, so the earlier setting stays; -1 is let
    // in to restore the default.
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
    // A two-dimensional symbol stores the value as well, but frameAsked() gives it one row
    // regardless.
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
    // Changes how the content is read, and whether it is refused at all, so the cached result
    // cannot be kept.
    d->m_gs1 = gs1;
    d->invalidate();
}

void AbstractBarcode::setDefaultQuietZone(const QMargins &margins)
{
    // Must match the margins paintImage() really draws, since reframe() cuts exactly these away:
    // too large a value would cut into the symbol. It does not invalidate, so it has to be set
    // before recompute() reads it.
    d->m_defaultQuietZone = margins;
}

void AbstractBarcode::setGs1Supported()
{
    d->m_gs1Supported = true;
}

void AbstractBarcode::setPreferredModuleFactor(int factor)
{
    // The assertion stops debug builds; elsewhere a factor below 1 is raised to 1, so that it
    // cannot give an empty or negative size.
    Q_ASSERT(factor >= 1);
    d->m_preferredModuleFactor = std::max(1, factor);
}

void AbstractBarcode::setMinimumModuleFactor(int factor)
{
    Q_ASSERT(factor >= 1);
    d->m_minimumModuleFactor = std::max(1, factor);
}

} // namespace Linvar
