#include "zxingutil_p.h"
#include "moduleimage_p.h"

#include <BitMatrix.h>
#include <CharacterSet.h>
#include <MultiFormatWriter.h>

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

QImage paint(const ZXing::BitMatrix &matrix, const QColor &foreground, const QColor &background,
             const QMargins &quietZone)
{
    const QRgb dark = foreground.rgba();
    const QRgb light = background.rgba();
    return ModuleImage::paint(matrix.width(), matrix.height(), quietZone, light,
                              [&](int x, int y) { return matrix.get(x, y) ? dark : light; });
}

} // namespace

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
    return paint(matrix, foreground, background, QMargins());
}

QImage write(const WriterRequest &request, const std::wstring &content, const QColor &foreground,
             const QColor &background, const QMargins &quietZone, QString *refusal)
{
    ZXing::MultiFormatWriter writer(writerFormat(request.format));
    if (request.encoding != WriterEncoding::Default)
        writer.setEncoding(writerEncoding(request.encoding));
    if (request.eccLevel >= 0)
        writer.setEccLevel(request.eccLevel);
    if (request.margin >= 0)
        writer.setMargin(request.margin);
    try {
        const ZXing::BitMatrix matrix = writer.encode(content, request.width, request.height);
        return paint(matrix, foreground, background, quietZone);
    } catch (const std::invalid_argument &error) {
        // The writer's way of refusing content it cannot encode; other exceptions are faults.
        if (refusal)
            *refusal = QString::fromUtf8(error.what());
        return QImage();
    }
}

} // namespace ZXingUtil
} // namespace Linvar
