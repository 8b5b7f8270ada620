// SPDX-License-Identifier: BSD-3-Clause
#include "barcodeitem.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "datamatrixbarcode.h"
#include "pdf417barcode.h"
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
    return m_quietZone;
}

void BarcodeItem::setQuietZone(int modules)
{
    if (modules == m_quietZone || modules < -1 || modules > AbstractBarcode::MaxQuietZone)
        return;
    m_quietZone = modules;
    optionChange();
}

int BarcodeItem::barHeight() const
{
    return m_barHeight;
}

void BarcodeItem::setBarHeight(int rows)
{
    if (rows == m_barHeight || rows < 1 || rows > AbstractBarcode::MaxBarHeight)
        return;
    m_barHeight = rows;
    optionChange();
}

bool BarcodeItem::isGs1() const
{
    return m_gs1;
}

void BarcodeItem::setGs1(bool gs1)
{
    if (gs1 == m_gs1)
        return;
    m_gs1 = gs1;
    optionChange();
}

int BarcodeItem::errorCorrection() const
{
    return m_errorCorrection;
}

void BarcodeItem::setErrorCorrection(int level)
{
    if (level == m_errorCorrection || level < -1 || level > 100)
        return;
    m_errorCorrection = level;
    optionChange();
}

int BarcodeItem::minimumVersion() const
{
    return m_minimumVersion;
}

void BarcodeItem::setMinimumVersion(int version)
{
    if (version == m_minimumVersion || version < 0 || version > 40)
        return;
    m_minimumVersion = version;
    optionChange();
}

int BarcodeItem::minimumLayers() const
{
    return m_minimumLayers;
}

void BarcodeItem::setMinimumLayers(int layers)
{
    if (layers == m_minimumLayers || layers < 0 || layers > 32)
        return;
    m_minimumLayers = layers;
    optionChange();
}

int BarcodeItem::dataMatrixShape() const
{
    return m_dataMatrixShape;
}

void BarcodeItem::setDataMatrixShape(int shape)
{
    if (shape == m_dataMatrixShape || shape < DataMatrixBarcode::ShapeSquare || shape > DataMatrixBarcode::ShapeAutomatic)
        return;
    m_dataMatrixShape = shape;
    optionChange();
}

int BarcodeItem::aztecEncodingMode() const
{
    return m_aztecEncodingMode;
}

void BarcodeItem::setAztecEncodingMode(int mode)
{
    if (mode == m_aztecEncodingMode || mode < AztecBarcode::EncodingGreedy || mode > AztecBarcode::EncodingOptimal)
        return;
    m_aztecEncodingMode = mode;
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
    if (!m_barcode)
        return;
    m_barcode->setQuietZone(m_quietZone);
    m_barcode->setBarHeight(m_barHeight);
    m_barcode->setGs1(m_gs1);
    if (auto *qr = dynamic_cast<QRCodeBarcode *>(m_barcode.get())) {
        const bool level = m_errorCorrection >= QRCodeBarcode::ErrorCorrectionL
            && m_errorCorrection <= QRCodeBarcode::ErrorCorrectionH;
        qr->setErrorCorrection(level ? QRCodeBarcode::ErrorCorrection(m_errorCorrection)
                                     : QRCodeBarcode::ErrorCorrectionAutomatic);
        qr->setMinimumVersion(m_minimumVersion);
    } else if (auto *pdf417 = dynamic_cast<Pdf417Barcode *>(m_barcode.get())) {
        pdf417->setErrorCorrectionLevel(m_errorCorrection <= 8 ? m_errorCorrection : -1);
    } else if (auto *aztec = dynamic_cast<AztecBarcode *>(m_barcode.get())) {
        aztec->setErrorCorrectionPercent(m_errorCorrection >= 5 && m_errorCorrection <= 90 ? m_errorCorrection : 23);
        aztec->setMinimumLayers(m_minimumLayers);
        aztec->setEncodingMode(AztecBarcode::EncodingMode(m_aztecEncodingMode));
    } else if (auto *dataMatrix = dynamic_cast<DataMatrixBarcode *>(m_barcode.get())) {
        dataMatrix->setShape(DataMatrixBarcode::Shape(m_dataMatrixShape));
    }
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
    return m_showText;
}

void BarcodeItem::setShowText(bool show)
{
    if (show == m_showText)
        return;
    m_showText = show;
    if (m_barcode)
        m_barcode->setShowText(show);
    emit showTextChanged();
    update();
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

    if (m_showText && rows == 1) {
        // With text the generator's own image, whose text it lays out; the font's points count
        // at 96 an inch of device pixels, so they grow with the ratio.
        const QFont font = m_barcode->textFont();
        QFont scaled = font;
        if (font.pointSizeF() > 0)
            scaled.setPointSizeF(font.pointSizeF() * ratio);
        else
            scaled.setPixelSize(int(std::lround(font.pixelSize() * ratio)));
        m_barcode->setTextFont(scaled);
        QImage image = m_barcode->toImage(QSizeF(sx * columns, sy));
        m_barcode->setTextFont(font);
        if (image.isNull())
            return;
        image.setDevicePixelRatio(ratio);
        painter->drawImage(QPointF(left / ratio, top / ratio), image);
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
    m_barcode->setShowText(m_showText);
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
