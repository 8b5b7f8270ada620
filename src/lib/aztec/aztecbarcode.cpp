// SPDX-License-Identifier: BSD-3-Clause
#include "aztecbarcode.h"
#include "abstractbarcode_p.h"
#include "checkwords_p.h"
#include "content_p.h"
#include "gs1_p.h"
#include "highlevel_p.h"
#include "logging.h"
#include "placement_p.h"
#include "stuffing_p.h"

namespace Linvar {

// Turns the content of an Aztec barcode into an image with one pixel per module. The setters store
// the size rule and the encoding mode in the private object, and paintImage() reads them on its
// next run. There the content becomes a bit stream, the stream picks a layout, and the layout
// gives the symbol bits and mode message that are painted inside the quiet zone. Failures on the
// way set an error string and give a null image. The remaining members expose single steps by
// forwarding to the Aztec functions, with a flag that tells compact from full.
class AztecBarcodePrivate
{
public:
    int m_minimumLayers = 0; // 0 for any
    int m_errorCorrectionPercent = Aztec::DefaultErrorCorrectionPercent;
    AztecBarcode::EncodingMode m_encodingMode = AztecBarcode::EncodingGreedy;
};

AztecBarcode::AztecBarcode()
    : AbstractBarcode(DimensionsTwoD)
    , d_ptr(new AztecBarcodePrivate)
{
    setGs1Supported();
}

AztecBarcode::~AztecBarcode()
{
    // The private class is complete only in this source file, so the delete has to stay here
    // rather than move inline into the header.
    delete d_ptr;
}

int AztecBarcode::minimumLayers() const
{
    return d_ptr->m_minimumLayers;
}

void AztecBarcode::setMinimumLayers(int layers)
{
    // Zero passes the range check because it stands for no minimum. An unchanged value returns
    // early too, so invalidate() runs only on a real change.
    if (layers < 0 || layers > Aztec::FullMaxLayers || layers == d_ptr->m_minimumLayers)
        return;
    d_ptr->m_minimumLayers = layers;
    invalidate();
}

int AztecBarcode::errorCorrectionPercent() const
{
    return d_ptr->m_errorCorrectionPercent;
}

void AztecBarcode::setErrorCorrectionPercent(int percent)
{
    if (percent < Aztec::MinErrorCorrectionPercent || percent > Aztec::MaxErrorCorrectionPercent
        || percent == d_ptr->m_errorCorrectionPercent)
        return;
    d_ptr->m_errorCorrectionPercent = percent;
    invalidate();
}

AztecBarcode::EncodingMode AztecBarcode::encodingMode() const
{
    return d_ptr->m_encodingMode;
}

void AztecBarcode::setEncodingMode(EncodingMode mode)
{
    // The enumeration is based on quint8, so a value cast from outside cannot be negative and the
    // upper bound alone is enough.
    if (mode > EncodingOptimal || mode == d_ptr->m_encodingMode)
        return;
    d_ptr->m_encodingMode = mode;
    invalidate();
}

QImage AztecBarcode::paintImage(const QSizeF &size)
{
    // The requested size has no influence: the result is measured in modules, and scaling is left
    // to the caller.
    Q_UNUSED(size)
    const Content content(*this);
    // Refused before any conversion or encoding, whose cost grows with the content.
    const int length = content.isText() ? data().size() : content.bytes().size();
    if (length > Aztec::MaxContentBytes) {
        qCDebug(Log) << "data too large for Aztec code:" << length << (content.isText() ? "characters" : "bytes");
        setErrorString(
            content.isText()
                ? QStringLiteral("The content of %1 characters is too long for the largest Aztec symbol.").arg(length)
                : QStringLiteral("The content of %1 bytes is too long for the largest Aztec symbol.").arg(length));
        return QImage();
    }
    BitVector stream;
    if (isGs1()) {
        const Gs1::Parsed parsed = Gs1::parse(content.text());
        // A parse error is passed on as the barcode's own error string, and nothing is encoded.
        if (!parsed.error.isEmpty()) {
            setErrorString(parsed.error);
            return QImage();
        }
        stream = d_ptr->m_encodingMode == EncodingOptimal ? Aztec::optimalHighLevelEncodeGs1(parsed.elementString)
                                                          : Aztec::highLevelEncodeGs1(parsed.elementString);
    } else {
        // Latin-1 text keeps its one byte a character; anything else is UTF-8, declared by ECI.
        const bool latin1 = content.isLatin1();
        // For example, é stays the single byte E9, while a text containing € is converted as a
        // whole to UTF-8, where that character takes three bytes.
        const QByteArray bytes = latin1 ? content.latin1() : content.utf8();
        const int eci = latin1 ? Aztec::NoEci : Aztec::Utf8Eci;
        stream = d_ptr->m_encodingMode == EncodingOptimal ? Aztec::optimalHighLevelEncode(bytes, eci)
                                                          : Aztec::highLevelEncode(bytes, eci);
    }
    const Aztec::Layout layout =
        Aztec::layoutFor(stream, Aztec::SizeRule{d_ptr->m_minimumLayers, d_ptr->m_errorCorrectionPercent});
    // An invalid size is how layoutFor() reports that no symbol fits both the stream and the rule.
    if (!layout.size.isValid()) {
        qCDebug(Log) << "data too large for Aztec code" << stream.size();
        // The fixed bit limit is quoted only for the default percentage; for other settings the
        // message names the percentage instead.
        if (d_ptr->m_errorCorrectionPercent == Aztec::DefaultErrorCorrectionPercent) {
            setErrorString(
                QStringLiteral("The content needs %1 bits, more than the %2 the largest Aztec symbol holds.")
                    .arg(stream.size())
                    .arg(Aztec::MaxStreamBits));
        } else {
            // The lone % after %2 has no digit behind it, so arg() leaves it in the text as a
            // percent sign.
            setErrorString(
                QStringLiteral("The content needs %1 bits, more than the largest Aztec symbol holds "
                               "with %2 % error correction.")
                    .arg(stream.size())
                    .arg(d_ptr->m_errorCorrectionPercent));
        }
        return QImage();
    }

    const Aztec::SymbolSize &symbol = layout.size;
    const BitVector bits = Aztec::symbolBits(symbol, layout.stuffed);
    // The stuffed stream is made of whole code words, so the division gives their number: 48 bits
    // in 6-bit words are 8.
    const BitVector modeMessage = Aztec::modeMessage(symbol, layout.stuffed.size() / symbol.codeWordSize());

    // Opaque colours keep the opaque format, so such symbols stay as they always were. Painted
    // at the symbol's own size: the same modules as the canvas steps below, cut to the symbol.
    const bool opaque = foregroundColor().alpha() == 255 && backgroundColor().alpha() == 255;
    const QMargins quiet = AbstractBarcodePrivate::frame(this).quietZone;
    const int side = symbol.side();
    // A 15-module symbol with a quiet zone of 2 on each side gives a 19 × 19 image. Both formats
    // use 32 bits a pixel, which the QRgb offset below relies on.
    QImage image(side + quiet.left() + quiet.right(), side + quiet.top() + quiet.bottom(),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    // QImage is null when its buffer cannot be allocated, so this must come before the pointer
    // arithmetic on bits().
    if (image.isNull())
        return image;
    image.fill(backgroundColor());
    // The symbol's square within the quiet zone, painted through an image on the same pixels.
    QImage square(image.bits() + qsizetype(quiet.top()) * image.bytesPerLine() + quiet.left() * sizeof(QRgb),
                  side, side, image.bytesPerLine(), image.format());
    // The square owns no pixels. It shares the outer image's stride, so each of its rows skips the
    // side margins, and what is painted here lands directly in the image returned.
    Aztec::paintSymbol(&square, symbol, bits, modeMessage, foregroundColor());
    return image;
}

BitVector AztecBarcode::aztecEncode(const QByteArray &data) const
{
    // Uses the greedy encoder whatever encodingMode() says, and takes the bytes as given, without
    // choosing an ECI as paintImage() does.
    return Aztec::highLevelEncode(data);
}

BitVector AztecBarcode::bitStuffAndPad(const BitVector &data, int codeWordSize) const
{
    return Aztec::stuffBits(data, codeWordSize);
}

void AztecBarcode::paintFullGrid(QImage *img) const
{
    Aztec::paintGrid(img, false, foregroundColor());
}

void AztecBarcode::paintFullData(QImage *img, const BitVector &data, int layerCount) const
{
    Aztec::paintData(img, false, data, layerCount, foregroundColor());
}

void AztecBarcode::paintFullModeMessage(QImage *img, const BitVector &modeData) const
{
    Aztec::paintModeMessage(img, false, modeData, foregroundColor());
}

QImage AztecBarcode::cropAndScaleFull(QImage *img, int layerCount)
{
    return Aztec::cropToSymbol(img, false, layerCount);
}

void AztecBarcode::paintCompactGrid(QImage *img) const
{
    Aztec::paintGrid(img, true, foregroundColor());
}

void AztecBarcode::paintCompactData(QImage *img, const BitVector &data, int layerCount) const
{
    Aztec::paintData(img, true, data, layerCount, foregroundColor());
}

void AztecBarcode::paintCompactModeMessage(QImage *img, const BitVector &modeData) const
{
    Aztec::paintModeMessage(img, true, modeData, foregroundColor());
}

QImage AztecBarcode::cropAndScaleCompact(QImage *img, int layerCount)
{
    return Aztec::cropToSymbol(img, true, layerCount);
}

} // namespace Linvar
