// SPDX-License-Identifier: BSD-3-Clause
#include "decoder.h"
#include "readerfaults.h"

#include "stuffing_p.h"
#include "zxingreader_p.h"

#include <QPainter>

#include <BarcodeFormat.h>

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

    Linvar::ReaderImage view;
    view.firstRow = grey.constBits();
    view.width = grey.width();
    view.height = grey.height();
    view.rowStride = int(grey.bytesPerLine());
    const Linvar::ZXingReader::Decoding found = Linvar::ZXingReader::decode(view, formats);
    if (!found.valid) {
        decoded.error = found.error.isEmpty() ? QStringLiteral("no symbol found") : found.error;
        return decoded;
    }
    decoded.valid = true;
    decoded.format = ZXing::BarcodeFormat(found.format);
    decoded.bytes = found.bytes;
    decoded.text = found.text;
    decoded.ecLevel = found.ecLevel;
    decoded.eci = found.eci;
    for (const QPoint &corner : found.corners)
        decoded.corners.append(corner - QPoint(margin, margin));
    decoded.symbologyIdentifier = found.symbologyIdentifier;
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
    if (ReaderFaults::AztecDropsGroupSeparators && content.contains('\x1D')) {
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
    constexpr int padding = ReaderFaults::AztecPaddingBytes;
    return padding > 0 && twelveBitWords && decoded.size() >= padding
        && equalButForDroppedGS(content, decoded.chopped(padding));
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
