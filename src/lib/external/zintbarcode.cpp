// SPDX-License-Identifier: BSD-3-Clause
#include "zintbarcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "moduleimage_p.h"
#include "symbologytable_p.h"
#include "zintutil_p.h"

#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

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

QPolygonF hexagon(const QPointF &centre, qreal diameter, qreal scale)
{
    // Pointy top, as MaxiCode's modules stand.
    QPolygonF corners;
    for (int corner = 0; corner < 6; ++corner) {
        const qreal angle = qDegreesToRadians(90.0 + 60.0 * corner);
        corners.append((centre + QPointF(std::cos(angle), -std::sin(angle)) * diameter / 2) * scale);
    }
    return corners;
}

// MaxiCode's hexagons and finder rings drawn at MaxiCodePixelsPerModule, two colours only.
QImage paintMaxiCode(const ZintUtil::Symbol &symbol, int quietZone, QRgb dark, QRgb light)
{
    const int scale = ZintBarcode::MaxiCodePixelsPerModule;
    const QSize size(int(std::ceil(symbol.size.width() * scale)) + 2 * quietZone * scale,
                     int(std::ceil(symbol.size.height() * scale)) + 2 * quietZone * scale);
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(light);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(quietZone * scale, quietZone * scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(dark));
    for (const ZintUtil::Hexagon &module : symbol.hexagons)
        painter.drawPolygon(hexagon(module.centre, module.diameter, scale));
    painter.setBrush(Qt::NoBrush);
    for (const ZintUtil::Ring &ring : symbol.rings) {
        painter.setPen(QPen(QColor::fromRgba(dark), ring.width * scale));
        const qreal radius = ring.diameter / 2 * scale;
        painter.drawEllipse(ring.centre * scale, radius, radius);
    }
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
    if (columns < 0 || columns > MaxColumns || columns == d_ptr->m_columns)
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
    const Content content(*this);
    const unsigned capabilities = capabilitiesOf(type);
    ZintUtil::Request request;
    request.type = type;
    request.gs1 = isGs1() || (capabilities & SymbologyTable::Gs1Only);
    request.text = content.isText() || request.gs1;
    request.data = request.text ? content.utf8() : content.bytes();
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

    const ZintUtil::Symbol symbol = ZintUtil::encode(request);
    if (!symbol.error.isEmpty() || symbol.rows.isEmpty() || symbol.columns <= 0) {
        setErrorString(
            refusal(type, symbol.error.isEmpty() ? QStringLiteral("libzint made no symbol") : symbol.error));
        return QImage();
    }
    const QRgb dark = foregroundColor().rgba();
    const QRgb light = backgroundColor().rgba();
    const int quiet = defaultQuietZone(type);
    if (type == TypeMaxiCode)
        return paintMaxiCode(symbol, quiet, dark, light);

    if (capabilities & SymbologyTable::Linear) {
        const QBitArray &bars = symbol.rows.constFirst();
        const QImage image = ModuleImage::paint(symbol.columns, 1, QMargins(quiet, 0, quiet, 0), light,
                                                [&](int x, int) { return bars.testBit(x) ? dark : light; });
        AbstractBarcodePrivate::get(this)->m_text = symbol.text.isEmpty()
            ? HumanReadableText()
            : HumanReadableText::centred(symbol.text, image.width(), quiet);
        return image;
    }
    // Stacked, matrix and postal symbols: each row as many pixels high as its modules.
    QVector<int> rowOfLine;
    for (int row = 0; row < symbol.rows.size(); ++row)
        rowOfLine.insert(rowOfLine.size(), symbol.heights.value(row, 1), row);
    return ModuleImage::paint(symbol.columns, rowOfLine.size(), quiet, light, [&](int x, int y) {
        return symbol.rows.at(rowOfLine.at(y)).testBit(x) ? dark : light;
    });
}

} // namespace Linvar
