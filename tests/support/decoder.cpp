#include "decoder.h"

#include "stuffing_p.h"

#include <QPainter>

#include <ReadBarcode.h>

namespace TestSupport {

Decoded decode(const QImage &image, ZXing::BarcodeFormats formats, int margin)
{
    Decoded decoded;
    if (image.isNull()) {
        decoded.error = QStringLiteral("null image");
        return decoded;
    }
    QImage grey(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    {
        QPainter painter(&grey);
        painter.drawImage(margin, margin, image);
    }

    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    // Codabar's start and stop characters are part of what the generator was given.
    hints.setReturnCodabarStartEnd(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        decoded.error = QString::fromStdString(result.error().msg());
        if (decoded.error.isEmpty())
            decoded.error = QStringLiteral("no symbol found");
        return decoded;
    }
    decoded.valid = true;
    decoded.format = result.format();
    const ZXing::ByteArray &bytes = result.bytes();
    decoded.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    decoded.text = QString::fromStdString(result.text());
    decoded.ecLevel = QString::fromStdString(result.ecLevel());
    decoded.eci = result.hasECI();
    decoded.symbologyIdentifier = QString::fromStdString(result.symbologyIdentifier());
    return decoded;
}

QImage enlarged(Linvar::AbstractBarcode &barcode, int factor)
{
    const QSizeF minimum = barcode.trueMinimumSize();
    const qreal height = minimum.height() == 1 ? 50 : minimum.height() * factor;
    return barcode.toImage(QSizeF(minimum.width() * factor, height));
}

void setContent(Linvar::AbstractBarcode &barcode, const QVariant &content)
{
    if (content.userType() == QMetaType::QString)
        barcode.setData(content.toString());
    else
        barcode.setData(content.toByteArray());
}

namespace {

// Only where the content holds 0x1D bytes are both sides compared without them.
bool equalButForDroppedGS(QByteArray content, QByteArray decoded)
{
    if (content.contains('\x1D')) {
        content.replace('\x1D', QByteArray());
        decoded.replace('\x1D', QByteArray());
    }
    return decoded == content;
}

} // namespace

bool sameAsAztecDecoded(const QByteArray &content, const QByteArray &decoded, bool twelveBitWords)
{
    if (equalButForDroppedGS(content, decoded))
        return true;
    return twelveBitWords && decoded.size() >= 31 && equalButForDroppedGS(content, decoded.chopped(31));
}

bool usesTwelveBitAztecWords(const QImage &symbol)
{
    return symbol.width() >= Linvar::Aztec::SymbolSize{false, 23}.side();
}

QByteArray describe(const QByteArray &bytes)
{
    const QByteArray shown = bytes.left(60);
    QByteArray out;
    for (char c : shown) {
        if (c >= 0x20 && c < 0x7f)
            out += c;
        else
            out += "\\x" + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
    }
    if (bytes.size() > shown.size())
        out += "... (" + QByteArray::number(bytes.size()) + " bytes)";
    return out;
}

} // namespace TestSupport
