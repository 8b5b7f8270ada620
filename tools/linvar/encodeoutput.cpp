// SPDX-License-Identifier: BSD-3-Clause
#include "encodeoutput.h"
#include "cli.h"

#include "abstractbarcode.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QVector>

#include <cmath>
#include <cstring>

using namespace Linvar;

namespace EncodeOutput {

namespace {

// The PDF writer's resolution for --module: fine enough that its integer units lose nothing.
constexpr int VectorResolution = 7200;

// The image in an image file format; empty, with the writer's reason in error, when it fails
// (PNG, for one, takes no row wider than a million pixels).
QByteArray encodedImage(const QImage &image, const char *format, int quality, QString *error)
{
    // libpng's own limit, checked here so that its message never reaches stderr.
    constexpr int MaxPngSide = 1000000;
    if (qstrcmp(format, "PNG") == 0 && (image.width() > MaxPngSide || image.height() > MaxPngSide)) {
        *error = QStringLiteral("cannot make a PNG of %1 pixels: PNG takes at most %2 pixels a side; "
                                "use a smaller --scale or --size, or SVG or PDF")
                     .arg(Cli::sizeText(image.size()))
                     .arg(MaxPngSide);
        return QByteArray();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image) || bytes.isEmpty()) {
        *error = QStringLiteral("cannot make the %1 of %2 pixels: %3")
                     .arg(QLatin1String(format), Cli::sizeText(image.size()), writer.errorString());
        return QByteArray();
    }
    return bytes;
}

// An image of at most two colours, all opaque, as one bit a pixel with exactly those colours in
// its palette, which PNG writes in a fraction of the bytes of 32-bit colour; any other image (a
// translucent colour, anti-aliased text) as it is.
QImage twoColourImage(const QImage &image)
{
    const QImage rgb = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    QImage mono(rgb.size(), QImage::Format_Mono);
    if (mono.isNull())
        return image;
    // The first colour met is bit 0, the second bit 1. Asked once, not a call into Qt a pixel.
    QRgb colours[2] = {0, 0};
    int count = 0;
    const int width = rgb.width();
    const QRgb opaque = rgb.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *bits = mono.scanLine(y);
        memset(bits, 0, size_t(mono.bytesPerLine()));
        for (int x = 0; x < width; ++x) {
            // Premultiplied or not, an opaque pixel is the colour itself.
            const QRgb pixel = line[x] | opaque;
            if (count > 0 && pixel == colours[0])
                continue;
            if (count < 2) {
                if (qAlpha(pixel) != 255)
                    return image;
                colours[count++] = pixel;
            } else if (pixel != colours[1]) {
                return image;
            }
            if (pixel != colours[0])
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    mono.setColorTable(QVector<QRgb>(colours, colours + count));
    mono.setDotsPerMeterX(image.dotsPerMeterX());
    mono.setDotsPerMeterY(image.dotsPerMeterY());
    return mono;
}

} // namespace

Kind kindNamed(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("png"))
        return Kind::Png;
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return Kind::Jpeg;
    if (lower == QLatin1String("svg"))
        return Kind::Svg;
    if (lower == QLatin1String("pdf"))
        return Kind::Pdf;
    return Kind::Unknown;
}

bool isRaster(Kind kind)
{
    return kind == Kind::Png || kind == Kind::Jpeg;
}

QByteArray render(AbstractBarcode &barcode, QImage image, const QSize &imageSize, Kind kind,
                  const Geometry &geometry, QString *error)
{
    if (isRaster(kind)) {
        const qreal dotsPerMeter = geometry.dpi / 0.0254;
        image.setDotsPerMeterX(int(std::lround(dotsPerMeter)));
        image.setDotsPerMeterY(int(std::lround(dotsPerMeter)));
    }
    switch (kind) {
    case Kind::Png:
        Cli::loadNoPlugins();
        return encodedImage(twoColourImage(image), "PNG", -1, error);
    case Kind::Jpeg:
        return encodedImage(image.convertToFormat(QImage::Format_RGB32), "JPG", 95, error);
    case Kind::Svg: {
        QSizeF size(imageSize);
        if (geometry.moduleMm > 0) {
            // SVG user units are CSS pixels, 96 an inch.
            const qreal module = geometry.moduleMm / 25.4 * 96;
            size = barcode.sizeForModule(module, module / geometry.rowsPerModule, 96);
        }
        const QByteArray svg = barcode.toSvg(size);
        if (svg.isEmpty())
            *error = QStringLiteral("cannot make the SVG: %1").arg(barcode.errorString());
        return svg;
    }
    case Kind::Pdf: {
        const bool exact = geometry.moduleMm > 0;
        const qreal resolution = exact ? VectorResolution : geometry.dpi;
        const qreal module = geometry.moduleMm / 25.4 * resolution;
        const QSizeF size = exact ? barcode.sizeForModule(module, module / geometry.rowsPerModule, resolution)
                                  : QSizeF(imageSize);
        const QString failure =
            QStringLiteral("cannot make a PDF page of %1 pixels").arg(Cli::sizeText(size.toSize()));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(int(resolution));
            // Pages are whole points; for --module rounded up, so that the symbol keeps its size whole.
            const QSizeF points = size * 72 / resolution;
            const QSizeF page = exact ? QSizeF(std::ceil(points.width()), std::ceil(points.height())) : points;
            writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter;
            if (!painter.begin(&writer)) {
                *error = failure;
                return QByteArray();
            }
            barcode.paint(&painter, QRectF(QPointF(0, 0), size));
            if (!painter.end()) {
                *error = failure;
                return QByteArray();
            }
        }
        if (bytes.isEmpty())
            *error = failure;
        return bytes;
    }
    case Kind::Unknown:
        break;
    }
    *error = QStringLiteral("unknown file type");
    return QByteArray();
}

QString numberedName(const QString &pattern, int n)
{
    static const QRegularExpression placeholder(QStringLiteral("%(0(\\d))?d"));
    const QRegularExpressionMatch match = placeholder.match(pattern);
    if (match.hasMatch()) {
        const int width = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
        QString name = pattern;
        return name.replace(match.capturedStart(), match.capturedLength(),
                            QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')));
    }
    const QFileInfo info(pattern);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? pattern : pattern.left(pattern.size() - suffix.size() - 1);
    const QString number = QStringLiteral("-%1").arg(n, 4, 10, QLatin1Char('0'));
    return suffix.isEmpty() ? QString(stem + number) : QString(stem + number + QLatin1Char('.') + suffix);
}

} // namespace EncodeOutput
