#include "barcodeitem.h"

#include "abstractbarcode.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Linvar {

BarcodeItem::BarcodeItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Modules stay sharp even when the item is scaled by a transform.
    setSmooth(false);
    recreateBarcode();
}

BarcodeItem::~BarcodeItem() = default;

QString BarcodeItem::content() const
{
    return m_content;
}

void BarcodeItem::setContent(const QString &content)
{
    if (content == m_content)
        return;
    m_content = content;
    if (m_barcode)
        m_barcode->setData(m_content);
    emit contentChanged();
    symbolChange();
}

BarcodeItem::BarcodeType BarcodeItem::barcodeType() const
{
    return m_type;
}

void BarcodeItem::setBarcodeType(BarcodeType type)
{
    if (type == m_type)
        return;
    m_type = type;
    recreateBarcode();
    emit barcodeTypeChanged();
    symbolChange();
}

QColor BarcodeItem::foregroundColor() const
{
    return m_foregroundColor;
}

void BarcodeItem::setForegroundColor(const QColor &color)
{
    if (color == m_foregroundColor)
        return;
    m_foregroundColor = color;
    if (m_barcode)
        m_barcode->setForegroundColor(color);
    emit foregroundColorChanged();
    refreshModules();
    update();
}

QColor BarcodeItem::backgroundColor() const
{
    return m_backgroundColor;
}

void BarcodeItem::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    if (m_barcode)
        m_barcode->setBackgroundColor(color);
    emit backgroundColorChanged();
    refreshModules();
    update();
}

qreal BarcodeItem::minimumWidth() const
{
    return m_minimumSize.width();
}

qreal BarcodeItem::minimumHeight() const
{
    return m_minimumSize.height();
}

bool BarcodeItem::isValid() const
{
    return m_valid;
}

QString BarcodeItem::errorString() const
{
    return m_errorString;
}

namespace {

// Row y of a one-pixel-per-module image, each pixel repeated factor times.
QImage stretchedRow(const QImage &modules, int y, int factor)
{
    QImage row(modules.width() * factor, 1, modules.format());
    if (row.isNull())
        return row;
    const auto *in = reinterpret_cast<const QRgb *>(modules.constScanLine(y));
    auto *out = reinterpret_cast<QRgb *>(row.bits());
    for (int x = 0; x < modules.width(); ++x, out += factor)
        std::fill_n(out, factor, in[x]);
    return row;
}

} // namespace

// Called on the render thread while the GUI thread is blocked, as for every painted item.
void BarcodeItem::paint(QPainter *painter)
{
    if (m_modules.isNull())
        return;
    // The whole factors of AbstractBarcode::toImage for the item's size in device pixels.
    const qreal ratio = devicePixelRatio();
    const qreal deviceWidth = width() * ratio;
    const qreal deviceHeight = height() * ratio;
    const int columns = m_modules.width();
    const int rows = m_modules.height();
    if (!(deviceWidth >= columns && deviceHeight >= rows))
        return;
    qreal sx = std::floor(deviceWidth / columns);
    qreal sy = std::floor(deviceHeight / rows);
    if (m_barcode->dimensions() == AbstractBarcode::DimensionsTwoD)
        sx = sy = std::min(sx, sy);
    // Whole device pixels on both sides keep every module the same number of pixels wide.
    constexpr qreal MaxSide = std::numeric_limits<int>::max();
    if (sx * columns > MaxSide || sy * rows > MaxSide)
        return;
    const qreal left = std::floor((deviceWidth - sx * columns) / 2);
    const qreal top = std::floor((deviceHeight - sy * rows) / 2);

    // One module row at a time, stretched across and drawn unscaled once for every device row
    // it covers: only a row is ever held, and the painter's scaling, whose fixed-point
    // stepping puts module edges a pixel off at large factors, is never asked for.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int y = 0; y < rows; ++y) {
        QImage row = stretchedRow(m_modules, y, int(sx));
        if (row.isNull())
            return; // wider than QImage can hold
        row.setDevicePixelRatio(ratio);
        for (int repeat = 0; repeat < int(sy); ++repeat)
            painter->drawImage(QPointF(left / ratio, (top + y * sy + repeat) / ratio), row);
    }
}

#if QT_VERSION_MAJOR >= 6
void BarcodeItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
#else
void BarcodeItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
#endif
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void BarcodeItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        updateImplicitSize();
        update();
    }
}

qreal BarcodeItem::devicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

AbstractBarcode *BarcodeItem::createGenerator(BarcodeType type) const
{
    return createBarcode(Linvar::BarcodeType(type));
}

void BarcodeItem::recreateBarcode()
{
    m_barcode.reset(createGenerator(m_type));
    if (!m_barcode)
        return;
    m_barcode->setForegroundColor(m_foregroundColor);
    m_barcode->setBackgroundColor(m_backgroundColor);
    m_barcode->setData(m_content);
}

// The symbol itself changed: new validity and size hints, and a repaint.
void BarcodeItem::symbolChange()
{
    m_valid = m_barcode && !m_barcode->trueMinimumSize().isEmpty();
    m_minimumSize = m_valid ? m_barcode->minimumSize() : QSizeF(-1, -1);
    refreshModules();
    updateImplicitSize();
    emit symbolChanged();
    const QString errorString = m_barcode ? m_barcode->errorString() : QString();
    if (errorString != m_errorString) {
        m_errorString = errorString;
        emit errorStringChanged();
    }
    update();
}

// A copy of the generator's cache, toImage at the cache's own size, in 32 bits a pixel as
// stretchedRow() reads it.
void BarcodeItem::refreshModules()
{
    m_modules = m_valid ? m_barcode->toImage(m_barcode->trueMinimumSize()) : QImage();
    Q_ASSERT(m_modules.isNull() || m_modules.depth() == 32);
}

void BarcodeItem::updateImplicitSize()
{
    const QSizeF preferred = m_valid ? m_barcode->preferredSize(devicePixelRatio()) : QSizeF(0, 0);
    setImplicitSize(preferred.width(), preferred.height());
}

} // namespace Linvar
