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

// The pixels of a canvas written directly: QImage::setPixel() is an out-of-line call with
// checks of its own, too slow for the twenty thousand modules of the largest symbol.
// Positions off the canvas are skipped, as setPixel() skips them.
class Canvas
{
public:
    explicit Canvas(QImage *img)
    {
        // The painters write 32-bit pixels; a canvas of another format becomes the usual one.
        if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32)
            *img = img->convertToFormat(QImage::Format_RGB32);
        m_bits = reinterpret_cast<QRgb *>(img->bits());
        m_stride = img->bytesPerLine() / int(sizeof(QRgb));
        m_width = img->width();
        m_height = img->height();
    }

    void darken(int x, int y, QRgb colour)
    {
        if (uint(x) < uint(m_width) && uint(y) < uint(m_height))
            m_bits[qsizetype(y) * m_stride + x] = colour;
    }

private:
    QRgb *m_bits = nullptr;
    int m_stride = 0;
    int m_width = 0;
    int m_height = 0;
};

// Darkens the module at every position whose bit is 1.
void paintBits(QImage *img, const QVector<QPoint> &positions, const BitVector &bits, QRgb colour)
{
    Canvas canvas(img);
    const int count = qMin(positions.size(), bits.size());
    for (int i = 0; i < count; ++i) {
        if (bits.at(i))
            canvas.darken(positions.at(i).x(), positions.at(i).y(), colour);
    }
}

void paintModules(QImage *img, const QVector<QPoint> &modules, QRgb colour)
{
    Canvas canvas(img);
    for (const QPoint &p : modules)
        canvas.darken(p.x(), p.y(), colour);
}

// The data bits in placement order, walked without a list of positions.
void paintData(QImage *img, bool compact, const BitVector &bits, int layerCount, QRgb colour)
{
    Canvas canvas(img);
    int i = 0;
    const int count = bits.size();
    AztecGeometry::forEachDataPosition(compact, layerCount, [&](int x, int y) {
        if (i < count && bits.at(i))
            canvas.darken(x, y, colour);
        ++i;
    });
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
    // At most one stuffed bit a word, and the padding of the last word.
    out.reserve(data.size() + data.size() / k + codeWordSize);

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
    paintData(img, false, data, layerCount, foregroundColor().rgb());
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
    paintData(img, true, data, layerCount, foregroundColor().rgb());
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
