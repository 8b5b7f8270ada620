// SPDX-License-Identifier: BSD-3-Clause
#include "barcodeitem.h"

#include "abstractbarcode.h"
#include "datamatrixbarcode.h"
#include "qrcodebarcode.h"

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
    m_useBinary = false;
    applyContent();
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

QByteArray BarcodeItem::binaryContent() const
{
    return m_binaryContent;
}

void BarcodeItem::setBinaryContent(const QByteArray &bytes)
{
    if (bytes == m_binaryContent && m_useBinary == !bytes.isEmpty())
        return;
    m_binaryContent = bytes;
    m_useBinary = !bytes.isEmpty();
    applyContent();
    emit binaryContentChanged();
    symbolChange();
}

bool BarcodeItem::fillBackground() const
{
    return m_fillBackground;
}

void BarcodeItem::setFillBackground(bool fill)
{
    if (fill == m_fillBackground)
        return;
    m_fillBackground = fill;
    emit fillBackgroundChanged();
    update();
}

int BarcodeItem::quietZone() const
{
    return m_options.quietZone();
}

void BarcodeItem::setQuietZone(int modules)
{
    if (modules == m_options.quietZone() || (modules != Limits::DefaultQuietZone && modules < Limits::MinQuietZone)
        || modules > Limits::MaxQuietZone)
        return;
    m_options.setQuietZone(modules);
    optionChange();
}

int BarcodeItem::barHeight() const
{
    return m_options.barHeight();
}

void BarcodeItem::setBarHeight(int rows)
{
    if (rows == m_options.barHeight() || rows < Limits::MinBarHeight || rows > Limits::MaxBarHeight)
        return;
    m_options.setBarHeight(rows);
    optionChange();
}

bool BarcodeItem::isGs1() const
{
    return m_options.isGs1();
}

void BarcodeItem::setGs1(bool gs1)
{
    if (gs1 == m_options.isGs1())
        return;
    m_options.setGs1(gs1);
    optionChange();
}

int BarcodeItem::errorCorrection() const
{
    return m_options.errorCorrection();
}

// Any level one of the types takes; each type leaves the others at its default.
void BarcodeItem::setErrorCorrection(int level)
{
    const int highest =
        std::max({int(QRCodeBarcode::ErrorCorrectionH), Limits::MaxPdf417Level, Limits::MaxAztecCorrection});
    if (level == m_options.errorCorrection() || level < -1 || level > highest)
        return;
    m_options.setErrorCorrection(level);
    optionChange();
}

int BarcodeItem::minimumVersion() const
{
    return m_options.minimumVersion();
}

void BarcodeItem::setMinimumVersion(int version)
{
    if (version == m_options.minimumVersion()
        || (version != Limits::DefaultQrVersion && (version < Limits::MinQrVersion || version > Limits::MaxQrVersion)))
        return;
    m_options.setMinimumVersion(version);
    optionChange();
}

int BarcodeItem::minimumLayers() const
{
    return m_options.minimumLayers();
}

void BarcodeItem::setMinimumLayers(int layers)
{
    if (layers == m_options.minimumLayers()
        || (layers != Limits::DefaultAztecLayers
            && (layers < Limits::MinAztecLayers || layers > Limits::MaxAztecLayers)))
        return;
    m_options.setMinimumLayers(layers);
    optionChange();
}

int BarcodeItem::dataMatrixShape() const
{
    return m_options.dataMatrixShape();
}

void BarcodeItem::setDataMatrixShape(int shape)
{
    if (shape == m_options.dataMatrixShape() || shape < DataMatrixBarcode::ShapeSquare
        || shape > DataMatrixBarcode::ShapeAutomatic)
        return;
    m_options.setDataMatrixShape(shape);
    optionChange();
}

QFont BarcodeItem::textFont() const
{
    if (m_options.isSet(BarcodeOptions::TextFont))
        return m_options.textFont();
    return m_barcode ? m_barcode->textFont() : QFont();
}

void BarcodeItem::setTextFont(const QFont &font)
{
    if (m_options.isSet(BarcodeOptions::TextFont) && font == m_options.textFont())
        return;
    m_options.setTextFont(font);
    optionChange();
}

bool BarcodeItem::quietZoneMarks() const
{
    return m_options.quietZoneMarks();
}

void BarcodeItem::setQuietZoneMarks(bool marks)
{
    if (marks == m_options.quietZoneMarks())
        return;
    m_options.setQuietZoneMarks(marks);
    optionChange();
}

void BarcodeItem::optionChange()
{
    applyOptions();
    emit optionsChanged();
    symbolChange();
}

// The options on the generator; values a type does not take are left at its default.
void BarcodeItem::applyOptions()
{
    m_options.applyTo(m_barcode.get());
}

void BarcodeItem::applyContent()
{
    if (!m_barcode)
        return;
    if (m_useBinary)
        m_barcode->setData(m_binaryContent);
    else
        m_barcode->setData(m_content);
}

QString BarcodeItem::errorString() const
{
    return m_errorString;
}

bool BarcodeItem::showText() const
{
    return m_options.showText();
}

// Text is part of the symbol's layout, and matrix types refuse it with a reason: the symbol changes.
void BarcodeItem::setShowText(bool show)
{
    if (show == m_options.showText())
        return;
    m_options.setShowText(show);
    if (m_barcode)
        m_barcode->setShowText(show);
    emit showTextChanged();
    symbolChange();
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
    if (m_fillBackground)
        painter->fillRect(QRectF(0, 0, width(), height()), m_backgroundColor);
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

    if (m_options.showText()) {
        // With text the generator's own image, whose text it lays out; the font's points count
        // at 96 an inch of device pixels, so they grow with the ratio.
        const QFont font = m_barcode->textFont();
        QFont scaled = font;
        if (font.pointSizeF() > 0)
            scaled.setPointSizeF(font.pointSizeF() * ratio);
        else
            scaled.setPixelSize(int(std::lround(font.pixelSize() * ratio)));
        m_barcode->setTextFont(scaled);
        QImage image = m_barcode->toImage(QSizeF(deviceWidth, deviceHeight));
        if (m_options.isSet(BarcodeOptions::TextFont))
            m_barcode->setTextFont(font);
        else
            m_barcode->resetTextFont();
        if (image.isNull())
            return;
        image.setDevicePixelRatio(ratio);
        const qreal imageLeft = std::floor((deviceWidth - image.width()) / 2);
        const qreal imageTop = std::floor((deviceHeight - image.height()) / 2);
        painter->drawImage(QPointF(imageLeft / ratio, imageTop / ratio), image);
        return;
    }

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
    if (newGeometry.size() != oldGeometry.size()) {
        updateValid();
        update();
    }
}

void BarcodeItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        updateImplicitSize();
        updateValid();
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
    applyOptions();
    applyContent();
}

// The symbol itself changed: new validity and size hints, and a repaint.
void BarcodeItem::symbolChange()
{
    m_symbolValid = m_barcode && !m_barcode->trueMinimumSize().isEmpty();
    m_minimumSize = m_symbolValid ? m_barcode->minimumSize() : QSizeF(-1, -1);
    refreshModules();
    // The implicit size can resize the item; its validity is decided once, below.
    m_changingSymbol = true;
    updateImplicitSize();
    m_changingSymbol = false;
    m_valid = holdsSymbol();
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
    m_modules = m_symbolValid ? m_barcode->toImage(m_barcode->trueMinimumSize()) : QImage();
    Q_ASSERT(m_modules.isNull() || m_modules.depth() == 32);
}

void BarcodeItem::updateImplicitSize()
{
    const QSizeF preferred = m_symbolValid ? m_barcode->preferredSize(devicePixelRatio()) : QSizeF(0, 0);
    setImplicitSize(preferred.width(), preferred.height());
}

// Whether there is a symbol and the item, in device pixels, holds it at one pixel a module.
bool BarcodeItem::holdsSymbol() const
{
    const qreal ratio = devicePixelRatio();
    return m_symbolValid && !m_modules.isNull() && width() * ratio >= m_modules.width()
        && height() * ratio >= m_modules.height();
}

// After a change of size or pixel ratio: validity as holdsSymbol() gives it.
void BarcodeItem::updateValid()
{
    const bool valid = holdsSymbol();
    if (m_changingSymbol || valid == m_valid)
        return;
    m_valid = valid;
    emit symbolChanged();
}

} // namespace Linvar
