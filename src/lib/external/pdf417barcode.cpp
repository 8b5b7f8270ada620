#include "pdf417barcode.h"
#include "zxingutil.h"

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

#include <algorithm>
#include <stdexcept>

namespace Linvar {

namespace {

constexpr int Margin = 2; // elements on every side
// Smaller than any symbol, so that the writer returns its smallest scale.
constexpr int RequestedWidth = 4;
constexpr int RequestedHeight = 1;

bool isLatin1(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xff; });
}

// Empty text means byte content, written as binary. The writer's default text handling refuses
// characters beyond Latin-1; UTF-8 carries them.
ZXing::CharacterSet encodingFor(const QString &text)
{
    if (text.isEmpty())
        return ZXing::CharacterSet::BINARY;
    return isLatin1(text) ? ZXing::CharacterSet::Unknown : ZXing::CharacterSet::UTF8;
}

} // namespace

Pdf417Barcode::Pdf417Barcode()
    : AbstractBarcode(DimensionsTwoD)
{
}

Pdf417Barcode::~Pdf417Barcode() = default;

QImage Pdf417Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const QString text = data();
    const QVariant content = text.isEmpty() ? QVariant(byteArrayData()) : QVariant(text);
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
    writer.setEncoding(encodingFor(text));
    writer.setMargin(Margin);
    try {
        const ZXing::BitMatrix matrix =
            writer.encode(ZXingUtil::toStdWString(content), RequestedWidth, RequestedHeight);
        return ZXingUtil::toImage(matrix, foregroundColor(), backgroundColor());
    } catch (const std::invalid_argument &) {
        return QImage(); // content the writer cannot encode
    }
}

} // namespace Linvar
