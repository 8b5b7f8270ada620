#include "datamatrixbarcode.h"
#include "moduleimage_p.h"

#include <dmtx.h>

#include <memory>

namespace Linvar {

namespace {

constexpr int MaxContentLength = 1200; // characters of text (before trimming) or bytes
constexpr int BytesPerPixel = 4;       // DmtxPack32bppRGBX: red, green, blue, unused

struct EncoderDeleter {
    void operator()(DmtxEncode *encoder) const { dmtxEncodeDestroy(&encoder); }
};
using Encoder = std::unique_ptr<DmtxEncode, EncoderDeleter>;

Encoder createEncoder()
{
    Encoder encoder(dmtxEncodeCreate());
    if (encoder) {
        dmtxEncodeSetProp(encoder.get(), DmtxPropPixelPacking, DmtxPack32bppRGBX);
        dmtxEncodeSetProp(encoder.get(), DmtxPropModuleSize, 1);
        dmtxEncodeSetProp(encoder.get(), DmtxPropMarginSize, 2);
    }
    return encoder;
}

// The library's rendering, margin included, one pixel a module. The unused fourth byte is never
// read: the library leaves it undefined.
QImage imageFrom(const DmtxImage &rendered, const QColor &foreground, const QColor &background)
{
    const auto pixel = [&rendered](int x, int y) {
        return rendered.pxl + y * rendered.rowSizeBytes + x * BytesPerPixel;
    };
    if (foreground == QColor(Qt::black) && background == QColor(Qt::white)) {
        return ModuleImage::paint(rendered.width, rendered.height, 0, 0, [&](int x, int y) {
            const unsigned char *rgb = pixel(x, y);
            return qRgb(rgb[0], rgb[1], rgb[2]);
        });
    }
    // Dark modules have every colour byte 0; green decides.
    const QRgb dark = foreground.rgba();
    const QRgb light = background.rgba();
    return ModuleImage::paint(rendered.width, rendered.height, 0, light, [&](int x, int y) {
        return pixel(x, y)[1] != 0 ? light : dark;
    });
}

} // namespace

DataMatrixBarcode::DataMatrixBarcode()
    : AbstractBarcode(DimensionsTwoD)
{
}

DataMatrixBarcode::~DataMatrixBarcode() = default;

QImage DataMatrixBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const QString text = data();
    // Byte content is encoded as it stands; text is trimmed, and counted before trimming.
    QByteArray content = text.isEmpty() ? byteArrayData() : QByteArray();
    if ((text.isEmpty() ? content.size() : text.size()) > MaxContentLength)
        return QImage();
    if (!text.isEmpty())
        content = text.trimmed().toUtf8();

    const Encoder encoder = createEncoder();
    if (!encoder)
        return QImage();
    auto *bytes = reinterpret_cast<unsigned char *>(content.data());
    if (dmtxEncodeDataMatrix(encoder.get(), content.size(), bytes) != DmtxPass || !encoder->image
        || encoder->image->bytesPerPixel != BytesPerPixel)
        return QImage();
    return imageFrom(*encoder->image, foregroundColor(), backgroundColor());
}

} // namespace Linvar
