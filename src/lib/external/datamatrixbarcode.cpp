// SPDX-License-Identifier: BSD-3-Clause
#include "datamatrixbarcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "gs1_p.h"
#include "moduleimage_p.h"

#include <dmtx.h>

#include <memory>

namespace Linvar {

namespace {

constexpr int MaxContentLength = 1200; // characters of text (before trimming) or bytes
constexpr int Margin = 2;              // modules on every side
constexpr int BytesPerPixel = 4;       // DmtxPack32bppRGBX: red, green, blue, unused

struct EncoderDeleter {
    void operator()(DmtxEncode *encoder) const { dmtxEncodeDestroy(&encoder); }
};
using Encoder = std::unique_ptr<DmtxEncode, EncoderDeleter>;

int sizeRequestFor(DataMatrixBarcode::Shape shape)
{
    switch (shape) {
    case DataMatrixBarcode::ShapeSquare:
        break;
    case DataMatrixBarcode::ShapeRectangular:
        return DmtxSymbolRectAuto;
    case DataMatrixBarcode::ShapeAutomatic: // tried as both shapes; libdmtx refuses this request
        break;
    }
    return DmtxSymbolSquareAuto;
}

Encoder createEncoder(DataMatrixBarcode::Shape shape)
{
    Encoder encoder(dmtxEncodeCreate());
    if (encoder) {
        // Set only when it differs from the library's default, which stays untouched.
        if (shape == DataMatrixBarcode::ShapeRectangular)
            dmtxEncodeSetProp(encoder.get(), DmtxPropSizeRequest, sizeRequestFor(shape));
        dmtxEncodeSetProp(encoder.get(), DmtxPropPixelPacking, DmtxPack32bppRGBX);
        dmtxEncodeSetProp(encoder.get(), DmtxPropModuleSize, 1);
        dmtxEncodeSetProp(encoder.get(), DmtxPropMarginSize, Margin);
    }
    return encoder;
}

// The library's rendering, margin included, one pixel a module. The unused fourth byte is never
// read: the library leaves it undefined.
// libdmtx renders Margin modules of quiet around the symbol; they are left out for quietZone.
QImage imageFrom(const DmtxImage &rendered, const QColor &foreground, const QColor &background, const QMargins &quietZone)
{
    const auto pixel = [&rendered](int x, int y) {
        return rendered.pxl + (y + Margin) * rendered.rowSizeBytes + (x + Margin) * BytesPerPixel;
    };
    const int columns = rendered.width - 2 * Margin;
    const int rows = rendered.height - 2 * Margin;
    const QRgb light = background.rgba();
    if (foreground == QColor(Qt::black) && background == QColor(Qt::white)) {
        return ModuleImage::paint(columns, rows, quietZone, light, [&](int x, int y) {
            const unsigned char *rgb = pixel(x, y);
            return qRgb(rgb[0], rgb[1], rgb[2]);
        });
    }
    // Dark modules have every colour byte 0; green decides.
    const QRgb dark = foreground.rgba();
    return ModuleImage::paint(columns, rows, quietZone, light,
                              [&](int x, int y) { return pixel(x, y)[1] != 0 ? light : dark; });
}

// The bytes encoded in a symbol of shape (square or rectangular), or null when they do not fit.
Encoder encode(DataMatrixBarcode::Shape shape, QByteArray &bytes, bool gs1)
{
    Encoder encoder = createEncoder(shape);
    if (!encoder)
        return encoder;
    if (gs1)
        dmtxEncodeSetProp(encoder.get(), DmtxPropFnc1, Gs1::Separator);
    auto *raw = reinterpret_cast<unsigned char *>(bytes.data());
    if (dmtxEncodeDataMatrix(encoder.get(), bytes.size(), raw) != DmtxPass || !encoder->image
        || encoder->image->bytesPerPixel != BytesPerPixel)
        return Encoder();
    return encoder;
}

int area(const Encoder &encoder)
{
    return (encoder->image->width - 2 * Margin) * (encoder->image->height - 2 * Margin);
}

} // namespace

class DataMatrixBarcodePrivate
{
public:
    DataMatrixBarcode::Shape m_shape = DataMatrixBarcode::ShapeSquare;
};

DataMatrixBarcode::DataMatrixBarcode()
    : AbstractBarcode(DimensionsTwoD)
    , d_ptr(new DataMatrixBarcodePrivate)
{
    setDefaultQuietZone(QMargins(Margin, Margin, Margin, Margin));
    setGs1Supported();
}

DataMatrixBarcode::~DataMatrixBarcode()
{
    delete d_ptr;
}

DataMatrixBarcode::Shape DataMatrixBarcode::shape() const
{
    return d_ptr->m_shape;
}

void DataMatrixBarcode::setShape(Shape shape)
{
    if (shape > ShapeAutomatic || shape == d_ptr->m_shape)
        return;
    d_ptr->m_shape = shape;
    invalidate();
}

QImage DataMatrixBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const Content content(*this);
    // Counted before trimming: the limit is on what the caller gave.
    if ((content.isText() ? content.text().size() : content.bytes().size()) > MaxContentLength) {
        setErrorString(
            QStringLiteral("The content is longer than the %1 characters Data Matrix accepts.").arg(MaxContentLength));
        return QImage();
    }
    // Byte content is encoded as it stands; text is trimmed. libdmtx cannot write an ECI, so
    // text beyond ASCII goes as its UTF-8 bytes, unmarked.
    QByteArray bytes = content.isText() ? content.text().trimmed().toUtf8() : content.bytes();
    if (isGs1()) {
        const Gs1::Parsed parsed = Gs1::parse(content.text());
        if (!parsed.error.isEmpty()) {
            setErrorString(parsed.error);
            return QImage();
        }
        // libdmtx writes FNC1 for the byte named by DmtxPropFnc1: GS, first and between elements.
        bytes = Gs1::Separator + parsed.elementString;
    }
    if (bytes.isEmpty()) {
        setErrorString(QStringLiteral("The text holds nothing but white space."));
        return QImage();
    }

    Encoder encoder = encode(d_ptr->m_shape == ShapeRectangular ? ShapeRectangular : ShapeSquare, bytes, isGs1());
    // The automatic shape: the rectangular symbol where it is smaller than the square one, which
    // is kept on a tie. Rectangles hold less, so a content the square refuses they refuse too.
    if (encoder && d_ptr->m_shape == ShapeAutomatic) {
        Encoder rectangular = encode(ShapeRectangular, bytes, isGs1());
        if (rectangular && area(rectangular) < area(encoder))
            encoder = std::move(rectangular);
    }
    if (!encoder) {
        setErrorString(d_ptr->m_shape == ShapeRectangular
                           ? QStringLiteral("The content does not fit in a rectangular Data Matrix symbol.")
                           : QStringLiteral("The content does not fit in a Data Matrix symbol."));
        return QImage();
    }
    return imageFrom(*encoder->image, foregroundColor(), backgroundColor(),
                     AbstractBarcodePrivate::frame(this).quietZone);
}

} // namespace Linvar
