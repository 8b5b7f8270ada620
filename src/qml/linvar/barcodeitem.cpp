// SPDX-License-Identifier: BSD-3-Clause
#include "barcodeitem.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "datamatrixbarcode.h"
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

int BarcodeItem::aztecEncodingMode() const
{
    return m_options.aztecEncodingMode();
}

void BarcodeItem::setAztecEncodingMode(int mode)
{
    if (mode == m_options.aztecEncodingMode() || mode < AztecBarcode::EncodingGreedy || mode > AztecBarcode::EncodingOptimal)
        return;
    m_options.setAztecEncodingMode(mode);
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
    return m_errorString.isEmpty() ? m_drawError : m_errorString;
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

// The generator's image at size with its text, which it lays out; the font's points count at
// 96 an inch of device pixels, so that they grow with the ratio. The font the item was given
// is put back, or the generator's own default.
QImage symbolImage(AbstractBarcode *barcode, const QSizeF &size, qreal ratio, bool fontGiven)
{
    const QFont font = barcode->textFont();
    QFont scaled = font;
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * ratio);
    else
        scaled.setPixelSize(int(std::lround(font.pixelSize() * ratio)));
    barcode->setTextFont(scaled);
    QImage image = barcode->toImage(size);
    if (fontGiven)
        barcode->setTextFont(font);
    else
        barcode->resetTextFont();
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
    if (m_options.showText()) {
        const QSizeF device(width() * ratio, height() * ratio);
        QImage image = symbolImage(m_barcode.get(), device, ratio, m_options.isSet(BarcodeOptions::TextFont));
        if (image.isNull())
            return;
        image.setDevicePixelRatio(ratio);
        const qreal left = std::floor((device.width() - image.width()) / 2);
        const qreal top = std::floor((device.height() - image.height()) / 2);
        painter->drawImage(QPointF(left / ratio, top / ratio), image);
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
        // With text the generator lays out the whole item, centred as the symbol would be.
        const QSizeF item(width() * ratio, height() * ratio);
        const bool text = m_options.showText() && item.width() <= MaxTextureSide && item.height() <= MaxTextureSide;
        const QImage image = text
            ? symbolImage(m_barcode.get(), item, ratio, m_options.isSet(BarcodeOptions::TextFont))
            : m_barcode->toImage(QSizeF(deviceWidth, deviceHeight));
        const QPointF at = text ? QPointF(std::floor((item.width() - image.width()) / 2),
                                          std::floor((item.height() - image.height()) / 2))
                                : QPointF(place.left, place.top);
        if (addTexture(image, QRectF(at, QSizeF(image.size()))))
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
// stretchedRow() reads it: the modules alone, whose text the generator lays out by itself.
void BarcodeItem::refreshModules()
{
    const bool text = m_symbolValid && m_barcode->showText();
    if (text)
        m_barcode->setShowText(false);
    m_modules = m_symbolValid ? m_barcode->toImage(m_barcode->trueMinimumSize()) : QImage();
    if (text)
        m_barcode->setShowText(true);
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
