// SPDX-License-Identifier: BSD-3-Clause
#include "barcodeitem.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "datamatrixbarcode.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGSimpleRectNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Linvar {

BarcodeItem::BarcodeItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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
    return m_errorString.isEmpty() ? m_drawError : m_errorString;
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

// The generator's image at size with its text, the font's points counted at 96 an inch of
// device pixels, so that they grow with the ratio.
QImage symbolImage(AbstractBarcode *barcode, const QSizeF &size, qreal ratio)
{
    const QFont font = barcode->textFont();
    QFont scaled = font;
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * ratio);
    else
        scaled.setPixelSize(int(std::lround(font.pixelSize() * ratio)));
    barcode->setTextFont(scaled);
    QImage image = barcode->toImage(size);
    barcode->setTextFont(font);
    return image;
}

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

BarcodeItem::Placement BarcodeItem::placement() const
{
    Placement place;
    if (m_modules.isNull() || !m_barcode)
        return place;
    const qreal ratio = devicePixelRatio();
    const qreal deviceWidth = width() * ratio;
    const qreal deviceHeight = height() * ratio;
    const int columns = m_modules.width();
    const int rows = m_modules.height();
    if (!(deviceWidth >= columns && deviceHeight >= rows))
        return place;
    place.sx = std::floor(deviceWidth / columns);
    place.sy = std::floor(deviceHeight / rows);
    if (m_barcode->dimensions() == AbstractBarcode::DimensionsTwoD)
        place.sx = place.sy = std::min(place.sx, place.sy);
    constexpr qreal MaxSide = std::numeric_limits<int>::max();
    if (place.sx * columns > MaxSide || place.sy * rows > MaxSide)
        return place;
    // Whole device pixels on both sides keep every module the same number of pixels wide.
    place.left = std::floor((deviceWidth - place.sx * columns) / 2);
    place.top = std::floor((deviceHeight - place.sy * rows) / 2);
    place.valid = true;
    return place;
}

void BarcodeItem::paint(QPainter *painter)
{
    if (m_fillBackground)
        painter->fillRect(QRectF(0, 0, width(), height()), m_backgroundColor);
    const Placement place = placement();
    if (!place.valid)
        return;
    const qreal ratio = devicePixelRatio();
    const int columns = m_modules.width();
    const int rows = m_modules.height();
    if (m_showText && rows == 1) {
        QImage image = symbolImage(m_barcode.get(), QSizeF(place.sx * columns, place.sy), ratio);
        if (image.isNull())
            return;
        image.setDevicePixelRatio(ratio);
        painter->drawImage(QPointF(place.left / ratio, place.top / ratio), image);
        return;
    }

    // One module row at a time, stretched across and drawn unscaled once for every device row
    // it covers: only a row is ever held, and the painter's scaling, whose fixed-point
    // stepping puts module edges a pixel off at large factors, is never asked for.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int y = 0; y < rows; ++y) {
        QImage row = stretchedRow(m_modules, y, int(place.sx));
        if (row.isNull())
            return; // wider than QImage can hold
        row.setDevicePixelRatio(ratio);
        for (int repeat = 0; repeat < int(place.sy); ++repeat)
            painter->drawImage(QPointF(place.left / ratio, (place.top + y * place.sy + repeat) / ratio), row);
    }
}

QSGNode *BarcodeItem::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    Q_UNUSED(data)
    delete node;
    QQuickWindow *const view = window();
    if (!view)
        return nullptr;
    auto root = std::make_unique<QSGNode>();
    if (m_fillBackground)
        root->appendChildNode(new QSGSimpleRectNode(QRectF(0, 0, width(), height()), m_backgroundColor));
    const Placement place = m_valid ? placement() : Placement();
    if (place.valid) {
        const QString failure = appendSymbol(root.get(), place);
        // Validity is the GUI thread's: the reason goes there once this frame is done.
        if (!failure.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, failure] { setDrawError(failure); }, Qt::QueuedConnection);
    }
    return root->firstChild() ? root.release() : nullptr;
}

// The symbol's texture nodes under root; why they could not be made, or an empty string.
QString BarcodeItem::appendSymbol(QSGNode *root, const Placement &place)
{
    QQuickWindow *const view = window();
    const qreal ratio = devicePixelRatio();
    const int columns = m_modules.width();
    const int rows = m_modules.height();
    const qreal deviceWidth = place.sx * columns;
    const qreal deviceHeight = place.sy * rows;
    const auto addTexture = [&](const QImage &image, const QRectF &deviceRect) {
        // Always with alpha: under the software renderer an opaque texture fills the rest of the
        // item's layer as well.
        QSGTexture *texture = image.isNull()
            ? nullptr
            : view->createTextureFromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        if (!texture)
            return false;
        QSGImageNode *imageNode = view->createImageNode();
        imageNode->setTexture(texture);
        imageNode->setOwnsTexture(true);
        imageNode->setFiltering(QSGTexture::Nearest);
        imageNode->setRect(QRectF(deviceRect.topLeft() / ratio, deviceRect.size() / ratio));
        root->appendChildNode(imageNode);
        return true;
    };
    if (deviceWidth <= MaxTextureSide && deviceHeight <= MaxTextureSide) {
        // Small enough to hold whole: the generator's own enlargement, shown pixel for pixel.
        const bool text = m_showText && rows == 1;
        const QImage image = text ? symbolImage(m_barcode.get(), QSizeF(deviceWidth, place.sy), ratio)
                                  : m_barcode->toImage(QSizeF(deviceWidth, deviceHeight));
        if (addTexture(image, QRectF(place.left, place.top, image.width(), image.height())))
            return QString();
        return QStringLiteral("The symbol of %1 × %2 pixels could not be made into a texture.")
            .arg(deviceWidth)
            .arg(deviceHeight);
    }
    // Larger: the modules themselves, each tile scaled by the whole factors.
    for (int y = 0; y < rows; y += MaxTextureSide) {
        for (int x = 0; x < columns; x += MaxTextureSide) {
            const int w = std::min(MaxTextureSide, columns - x);
            const int h = std::min(MaxTextureSide, rows - y);
            const QRectF rect(place.left + x * place.sx, place.top + y * place.sy, w * place.sx, h * place.sy);
            if (!addTexture(m_modules.copy(x, y, w, h), rect))
                return QStringLiteral("The symbol of %1 × %2 modules could not be made into a texture.")
                    .arg(columns)
                    .arg(rows);
        }
    }
    return QString();
}

void BarcodeItem::setDrawError(const QString &reason)
{
    if (!m_valid)
        return;
    m_drawError = reason;
    m_valid = false;
    emit symbolChanged();
    emit errorStringChanged();
}

#if QT_VERSION_MAJOR >= 6
void BarcodeItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
#else
void BarcodeItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
#endif
    if (newGeometry.size() != oldGeometry.size()) {
        updateValid();
        update();
    }
}

void BarcodeItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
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
    const QString before = errorString();
    m_errorString = m_barcode && !m_symbolValid ? m_barcode->errorString() : QString();
    m_drawError = drawError();
    m_valid = holdsSymbol();
    emit symbolChanged();
    if (errorString() != before)
        emit errorStringChanged();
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

// Whether there is a symbol and the item, in device pixels, holds it at one pixel a module at a
// size that can be drawn.
bool BarcodeItem::holdsSymbol() const
{
    return m_symbolValid && m_drawError.isEmpty() && placement().valid;
}

// Why a valid symbol cannot be drawn at the item's size, which holds it; empty otherwise (also
// for an item too small, which is no fault).
QString BarcodeItem::drawError() const
{
    if (!m_symbolValid || m_modules.isNull())
        return QString();
    const qreal ratio = devicePixelRatio();
    const QSizeF device = QSizeF(width(), height()) * ratio;
    if (!(device.width() >= m_modules.width() && device.height() >= m_modules.height()) || placement().valid)
        return QString();
    return QStringLiteral("The item of %1 × %2 device pixels is too large to draw the symbol in.")
        .arg(device.width(), 0, 'f', 0)
        .arg(device.height(), 0, 'f', 0);
}

// After a change of size or pixel ratio: validity as holdsSymbol() gives it.
void BarcodeItem::updateValid()
{
    if (m_changingSymbol)
        return;
    const QString before = errorString();
    m_drawError = drawError();
    const bool valid = holdsSymbol();
    if (valid != m_valid) {
        m_valid = valid;
        emit symbolChanged();
    }
    if (errorString() != before)
        emit errorStringChanged();
}

} // namespace Linvar
