// SPDX-License-Identifier: BSD-3-Clause
#include "moduleimage_p.h"
#include "zxingutil_p.h"

#include <BitMatrix.h>
#include <CharacterSet.h>
#include <MultiFormatWriter.h>
#if __has_include(<pdf417/PDFWriter.h>)
#include <pdf417/PDFWriter.h>
#define LINVAR_PDF417_WRITER 1
#endif

#include <algorithm>
#include <stdexcept>

namespace Linvar {
namespace ZXingUtil {

namespace {

ZXing::BarcodeFormat writerFormat(WriterFormat format)
{
    switch (format) {
    case WriterFormat::Pdf417:
        return ZXing::BarcodeFormat::PDF417;
    case WriterFormat::Ean13:
        return ZXing::BarcodeFormat::EAN13;
    case WriterFormat::Ean8:
        return ZXing::BarcodeFormat::EAN8;
    case WriterFormat::UpcA:
        return ZXing::BarcodeFormat::UPCA;
    case WriterFormat::UpcE:
        return ZXing::BarcodeFormat::UPCE;
    case WriterFormat::Itf:
        return ZXing::BarcodeFormat::ITF;
    case WriterFormat::Codabar:
        return ZXing::BarcodeFormat::Codabar;
    }
    Q_UNREACHABLE();
}

ZXing::CharacterSet writerEncoding(WriterEncoding encoding)
{
    switch (encoding) {
    case WriterEncoding::Default:
        return ZXing::CharacterSet::Unknown;
    case WriterEncoding::Utf8:
        return ZXing::CharacterSet::UTF8;
    case WriterEncoding::Binary:
        return ZXing::CharacterSet::BINARY;
    }
    Q_UNREACHABLE();
}

QImage paint(const ZXing::BitMatrix &matrix, QRgb dark, QRgb light, const QMargins &quietZone, int width = -1)
{
    // Dark or light by a mask rather than a branch: modules alternate unpredictably.
    const QRgb difference = dark ^ light;
    return ModuleImage::paint(width < 0 ? matrix.width() : width, matrix.height(), quietZone, light,
                              [&](int x, int y) {
                                  return light ^ (difference & (0u - QRgb(matrix.get(x, y))));
                              });
}

// The writer lays a compact PDF417 symbol out in a full symbol's width, its right part empty:
// the width that keeps margin elements after its last dark one.
int compactWidth(const ZXing::BitMatrix &matrix, int margin)
{
    for (int x = matrix.width() - 1; x >= 0; --x) {
        for (int y = 0; y < matrix.height(); ++y) {
            if (matrix.get(x, y))
                return qMin(matrix.width(), x + 1 + qMax(margin, 0));
        }
    }
    return matrix.width();
}

RowBuffers &threadBuffers()
{
    thread_local RowBuffers buffers;
    return buffers;
}

// The writer's 1-D matrix is one row of modules, repeated for the height asked for, so its
// first row is the symbol; it is painted rows times into *reused when it has the size. Bars and
// spaces alternate unpredictably, so no branch per module: the colour is chosen by a mask.
QImage paintRow(const ZXing::BitMatrix &matrix, QRgb bar, QRgb space, int left, int right, int rows, QImage *reused)
{
    const int width = matrix.width();
    if (width <= 0 || matrix.height() <= 0 || rows <= 0)
        return QImage();
    QImage &image = *reused;
    const int total = width + left + right;
    if (image.width() != total || image.height() != rows || !image.isDetached()) {
        image = QImage(total, rows, QImage::Format_ARGB32);
        if (image.isNull())
            return image;
    }
    const QRgb difference = bar ^ space;
    QRgb *const first = reinterpret_cast<QRgb *>(image.bits());
    QRgb *pixel = std::fill_n(first, left, space);
    for (int x = 0; x < width; ++x)
        *pixel++ = space ^ (difference & (0u - QRgb(matrix.get(x, 0))));
    std::fill_n(pixel, right, space);
    for (int y = 1; y < rows; ++y)
        std::copy_n(first, total, reinterpret_cast<QRgb *>(image.scanLine(y)));
    return image;
}

// content as the writer's wide string, in *wide, so that a symbol costs no allocation once the
// buffer is long enough. One wchar_t a code point, as QString::toStdWString gives.
const std::wstring &wideText(QStringView content, std::wstring *wide)
{
    wide->resize(size_t(content.size()));
    bool surrogates = false;
    std::transform(content.begin(), content.end(), wide->begin(), [&](QChar c) {
        surrogates |= c.isSurrogate();
        return wchar_t(c.unicode());
    });
    if (surrogates)
        *wide = content.toString().toStdWString();
    return *wide;
}

// zxing-cpp 3.x marks its old writer deprecated in favour of a new one that needs sources the
// releases fetch separately; the old one makes the images Linvar has always made.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

ZXing::BitMatrix encodeWith(const WriterRequest &request, const std::wstring &content)
{
#ifdef LINVAR_PDF417_WRITER
    // The PDF417 writer itself, as the multi-format writer calls it, with the layout options the
    // multi-format writer does not pass on.
    if (request.format == WriterFormat::Pdf417) {
        ZXing::Pdf417::Writer writer;
        if (request.encoding != WriterEncoding::Default)
            writer.setEncoding(writerEncoding(request.encoding));
        if (request.eccLevel >= 0 && request.eccLevel <= 8)
            writer.setErrorCorrectionLevel(request.eccLevel);
        if (request.pdf417Columns > 0 || request.pdf417Rows > 0) {
            // The writer's own range where an option is left to it.
            const int columns = request.pdf417Columns, rows = request.pdf417Rows;
            writer.setDimensions(columns > 0 ? columns : 2, columns > 0 ? columns : 30, rows > 0 ? rows : 2,
                                 rows > 0 ? rows : 30);
        }
        if (request.pdf417Compact)
            writer.setCompact(true);
        if (request.margin >= 0)
            writer.setMargin(request.margin);
        return writer.encode(content, request.width, request.height);
    }
#else
    if (request.pdf417Columns > 0 || request.pdf417Rows > 0 || request.pdf417Compact)
        throw std::invalid_argument("this build's zxing-cpp takes no PDF417 columns, rows or compact mode");
#endif
    ZXing::MultiFormatWriter writer(writerFormat(request.format));
    if (request.encoding != WriterEncoding::Default)
        writer.setEncoding(writerEncoding(request.encoding));
    if (request.eccLevel >= 0)
        writer.setEccLevel(request.eccLevel);
    if (request.margin >= 0)
        writer.setMargin(request.margin);
    return writer.encode(content, request.width, request.height);
}

ZXing::BitMatrix encodeRow(WriterFormat format, QStringView content, std::wstring *wide)
{
    ZXing::MultiFormatWriter writer(writerFormat(format));
    writer.setMargin(0);
    // The smallest size: one pixel a module, one row.
    return writer.encode(wideText(content, wide), 1, 1);
}

QT_WARNING_POP

} // namespace

bool offersPdf417Layout()
{
#ifdef LINVAR_PDF417_WRITER
    return true;
#else
    return false;
#endif
}

std::wstring toStdWString(const QVariant &data)
{
    if (data.userType() == QMetaType::QString)
        return data.toString().toStdWString();
    if (data.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = data.toByteArray();
        std::wstring wide;
        wide.reserve(size_t(bytes.size()));
        for (const char byte : bytes)
            wide.push_back(wchar_t(static_cast<unsigned char>(byte)));
        return wide;
    }
    return std::wstring();
}

QImage toImage(const ZXing::BitMatrix &matrix, const QColor &foreground, const QColor &background)
{
    return paint(matrix, foreground.rgba(), background.rgba(), QMargins());
}

QImage write(const WriterRequest &request, const std::wstring &content, const QColor &foreground,
             const QColor &background, const QMargins &quietZone, QString *refusal)
{
    try {
        const ZXing::BitMatrix matrix = encodeWith(request, content);
        const int width = request.pdf417Compact ? compactWidth(matrix, request.margin) : -1;
        return paint(matrix, foreground.rgba(), background.rgba(), quietZone, width);
    } catch (const std::invalid_argument &error) {
        // The writer's way of refusing content it cannot encode; other exceptions are faults.
        if (refusal)
            *refusal = QString::fromUtf8(error.what());
        return QImage();
    }
}

QImage writeRow(WriterFormat format, QStringView content, QRgb bar, QRgb space, int leftQuietZone,
                int rightQuietZone, QString *refusal, int rows, RowBuffers *buffers)
{
    RowBuffers &kept = buffers ? *buffers : threadBuffers();
    try {
        const ZXing::BitMatrix matrix = encodeRow(format, content, &kept.wide);
        return paintRow(matrix, bar, space, leftQuietZone, rightQuietZone, rows, &kept.image);
    } catch (const std::invalid_argument &error) {
        if (refusal)
            *refusal = QString::fromUtf8(error.what());
        return QImage();
    }
}

} // namespace ZXingUtil
} // namespace Linvar
