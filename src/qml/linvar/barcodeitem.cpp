#include "barcodeitem.h"

#include "abstractbarcode.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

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

// Called on the render thread while the GUI thread is blocked, as for every painted item.
void BarcodeItem::paint(QPainter *painter)
{
    if (!m_valid)
        return;
    const qreal ratio = devicePixelRatio();
    QImage image = m_barcode->toImage(QSizeF(width() * ratio, height() * ratio));
    if (image.isNull())
        return;
    // Whole device pixels on both sides keep every module the same number of pixels wide.
    const qreal left = std::floor((width() * ratio - image.width()) / 2) / ratio;
    const qreal top = std::floor((height() * ratio - image.height()) / 2) / ratio;
    image.setDevicePixelRatio(ratio);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QPointF(left, top), image);
}

void BarcodeItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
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

void BarcodeItem::recreateBarcode()
{
    m_barcode.reset(createBarcode(Linvar::BarcodeType(m_type)));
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
    updateImplicitSize();
    emit symbolChanged();
    update();
}

void BarcodeItem::updateImplicitSize()
{
    const QSizeF preferred = m_valid ? m_barcode->preferredSize(devicePixelRatio()) : QSizeF(0, 0);
    setImplicitSize(preferred.width(), preferred.height());
}

} // namespace Linvar
