#include "aztecbarcode.h"
#include "aztecgeometry_p.h"
#include "aztecsize_p.h"
#include "logging.h"

namespace Linvar {

namespace {

struct SymbolLayout {
    AztecSize size;     // invalid when nothing holds the stream
    BitVector stuffed;  // the stream in code words of the size
};

// The size rule alone can choose a compact 4-layer symbol for a stream that stuffs to more
// data words than the compact mode message can count; such a stream moves to the smallest
// full size whose words hold it with at least one check word left.
SymbolLayout layoutFor(const AztecBarcode &encoder, const BitVector &stream)
{
    SymbolLayout layout{aztecSize(stream.size()), BitVector()};
    if (!layout.size.isValid())
        return layout;
    layout.stuffed = encoder.bitStuffAndPad(stream, layout.size.codeWordSize());
    if (!layout.size.compact
        || layout.stuffed.size() / layout.size.codeWordSize() <= AztecCompactMaxDataWords)
        return layout;

    for (int layers = 1; layers <= AztecFullMaxLayers; ++layers) {
        const AztecSize size{false, layers};
        BitVector stuffed = encoder.bitStuffAndPad(stream, size.codeWordSize());
        if (stuffed.size() / size.codeWordSize() < size.wordCount())
            return SymbolLayout{size, stuffed};
    }
    return SymbolLayout();
}

// Darkens the module at every position whose bit is 1.
void paintBits(QImage *img, const QVector<QPoint> &positions, const BitVector &bits, QRgb colour)
{
    const int count = qMin(positions.size(), bits.size());
    for (int i = 0; i < count; ++i) {
        if (bits.at(i))
            img->setPixel(positions.at(i), colour);
    }
}

void paintModules(QImage *img, const QVector<QPoint> &modules, QRgb colour)
{
    for (const QPoint &p : modules)
        img->setPixel(p, colour);
}

QImage cropped(const QImage *img, int margin)
{
    const int side = img->width() - 2 * margin;
    return img->copy(margin, margin, side, side);
}

} // namespace

AztecBarcode::AztecBarcode()
    : AbstractBarcode(DimensionsTwoD)
{
}

AztecBarcode::~AztecBarcode() = default;

QImage AztecBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const QByteArray bytes = data().isEmpty() ? byteArrayData() : data().toLatin1();
    const BitVector stream = aztecEncode(bytes);
    const SymbolLayout layout = layoutFor(*this, stream);
    if (!layout.size.isValid()) {
        qCWarning(Log) << "data too large for Aztec code" << stream.size();
        return QImage();
    }

    const AztecSize &symbol = layout.size;
    const BitVector bits = aztecSymbolBits(symbol, layout.stuffed);
    const BitVector modeMessage =
        aztecModeMessage(symbol, layout.stuffed.size() / symbol.codeWordSize());

    const int canvasSide = aztecCanvasSide(symbol.compact);
    QImage canvas(canvasSide, canvasSide, QImage::Format_RGB32);
    canvas.fill(backgroundColor());
    if (symbol.compact) {
        paintCompactGrid(&canvas);
        paintCompactData(&canvas, bits, symbol.layerCount);
        paintCompactModeMessage(&canvas, modeMessage);
        return cropAndScaleCompact(&canvas, symbol.layerCount);
    }
    paintFullGrid(&canvas);
    paintFullData(&canvas, bits, symbol.layerCount);
    paintFullModeMessage(&canvas, modeMessage);
    return cropAndScaleFull(&canvas, symbol.layerCount);
}

BitVector AztecBarcode::bitStuffAndPad(const BitVector &data, int codeWordSize) const
{
    const int k = codeWordSize - 1;
    const int allOnes = (1 << k) - 1;
    BitVector out;
    out.reserve(data.size());

    // Every word gets a last bit that keeps it from being all zeros or all ones.
    int p = 0;
    while (data.size() - k > p) {
        const int value = data.valueAtMSB(p, k);
        out.appendMSB(value, k);
        p += k;
        if (value == 0) {
            out.appendBit(true);
        } else if (value == allOnes) {
            out.appendBit(false);
        } else {
            out.appendBit(data.at(p));
            ++p;
        }
    }
    for (; p < data.size(); ++p)
        out.appendBit(data.at(p));

    const int partial = out.size() % codeWordSize;
    if (partial != 0) {
        const bool partialAllOnes = out.valueAtMSB(out.size() - partial, partial) == (1 << partial) - 1;
        while (out.size() % codeWordSize != k)
            out.appendBit(true);
        out.appendBit(!partialAllOnes);
    }
    return out;
}

void AztecBarcode::paintFullGrid(QImage *img) const
{
    paintModules(img, aztecGridModules(false), foregroundColor().rgb());
}

void AztecBarcode::paintFullData(QImage *img, const BitVector &data, int layerCount) const
{
    paintBits(img, aztecDataPositions(false, layerCount), data, foregroundColor().rgb());
}

void AztecBarcode::paintFullModeMessage(QImage *img, const BitVector &modeData) const
{
    paintBits(img, aztecModeMessagePositions(false), modeData, foregroundColor().rgb());
}

QImage AztecBarcode::cropAndScaleFull(QImage *img, int layerCount)
{
    return cropped(img, AztecSize{false, layerCount}.margin());
}

void AztecBarcode::paintCompactGrid(QImage *img) const
{
    paintModules(img, aztecGridModules(true), foregroundColor().rgb());
}

void AztecBarcode::paintCompactData(QImage *img, const BitVector &data, int layerCount) const
{
    paintBits(img, aztecDataPositions(true, layerCount), data, foregroundColor().rgb());
}

void AztecBarcode::paintCompactModeMessage(QImage *img, const BitVector &modeData) const
{
    paintBits(img, aztecModeMessagePositions(true), modeData, foregroundColor().rgb());
}

QImage AztecBarcode::cropAndScaleCompact(QImage *img, int layerCount)
{
    return cropped(img, AztecSize{true, layerCount}.margin());
}

} // namespace Linvar
