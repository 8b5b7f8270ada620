/*
 * Picks the smallest Aztec symbol for a bit stream and builds the two bit sequences that go into
 * it. aztecSize() tries layer counts against capacity(); the size it returns then gives
 * aztecSymbolBits() its code word width and field, and aztecModeMessage() its layer count. The
 * caller has to stuff the stream between these steps, since the code word width follows from the
 * size.
 */
#include "aztecsize_p.h"
#include "reedsolomon.h"

namespace Linvar {

namespace {

// Code word size and field by layer count, from ISO/IEC 24778.
struct RsParameters {
    quint8 maxLayers;
    quint8 codeWordSize;
    quint16 polynomial;
};

// Rows must stay in ascending order of maxLayers, because rsParameters() takes the first one that
// reaches the layer count: 3 layers pass over the row for 2 and get 8-bit words.
constexpr RsParameters rsParameterTable[] = {
    {2, 6, 0x43},
    {8, 8, 0x12D},
    {22, 10, 0x409},
    {32, 12, 0x1069},
};

// Rings between the canvas edge and the outer edge of L layers, indexed by L - 1.
constexpr int compactLayerMargin[AztecCompactMaxLayers] = {6, 4, 2, 0};
// The step of 3 from 60 to 57, at the fifth layer, is 2 rings for the layer and 1 for a reference
// grid line.
constexpr int fullLayerMargin[AztecFullMaxLayers] = {66, 64, 62, 60, 57, 55, 53, 51, 49, 47, 45,
                                                     42, 40, 38, 36, 34, 32, 30, 28, 25, 23, 21,
                                                     19, 17, 15, 13, 10, 8,  6,  4,  2,  0};

// Share of the capacity the encoded stream may fill.
constexpr double SizeFactor = 0.77;

// Polynomial of the 4-bit field that protects the mode message.
constexpr int ModeMessagePolynomial = 0x13;

const RsParameters &rsParameters(int layerCount)
{
    for (const RsParameters &row : rsParameterTable) {
        if (row.maxLayers >= layerCount)
            return row;
    }
    return rsParameterTable[std::size(rsParameterTable) - 1];
}

bool holds(const AztecSize &size, int streamBits)
{
    // One compact layer gives 104 * 0.77 = 80.08, so 80 bits fit and 81 do not.
    return double(size.capacity()) * SizeFactor > streamBits;
}

} // namespace

int AztecSize::capacity() const
{
    return ((compact ? 88 : 112) + 16 * layerCount) * layerCount;
}

int AztecSize::codeWordSize() const
{
    return rsParameters(layerCount).codeWordSize;
}

int AztecSize::polynomial() const
{
    return rsParameters(layerCount).polynomial;
}

int AztecSize::wordCount() const
{
    // The division drops a remainder: 104 / 6 is 17 words, and aztecSymbolBits() fills the 2 bits
    // left over with zeros.
    return capacity() / codeWordSize();
}

int AztecSize::margin() const
{
    Q_ASSERT(layerCount >= 1 && layerCount <= (compact ? AztecCompactMaxLayers : AztecFullMaxLayers));
    return compact ? compactLayerMargin[layerCount - 1] : fullLayerMargin[layerCount - 1];
}

int AztecSize::side() const
{
    return aztecCanvasSide(compact) - 2 * margin();
}

AztecSize aztecSize(int streamBits)
{
    for (int layers = 1; layers <= AztecCompactMaxLayers; ++layers) {
        const AztecSize size{true, layers};
        if (holds(size, streamBits))
            return size;
    }
    // Reached from 469 bits on; 4 full layers are then the first to fit, as 3 hold only 369.
    for (int layers = 1; layers <= AztecFullMaxLayers; ++layers) {
        const AztecSize size{false, layers};
        if (holds(size, streamBits))
            return size;
    }
    return AztecSize();
}

BitVector aztecSymbolBits(const AztecSize &size, const BitVector &stuffed)
{
    const int w = size.codeWordSize();
    const int dataWords = stuffed.size() / w;
    Q_ASSERT(stuffed.size() % w == 0 && dataWords < size.wordCount());

    const ReedSolomon rs(size.polynomial(), size.wordCount() - dataWords);
    const BitVector check = rs.encode(stuffed);

    BitVector bits;
    bits.reserve(size.capacity());
    bits.appendMSB(0, size.capacity() - stuffed.size() - check.size());
    bits.append(stuffed);
    bits.append(check);
    return bits;
}

BitVector aztecModeMessage(const AztecSize &size, int dataWords)
{
    Q_ASSERT(dataWords >= 1 && (!size.compact || dataWords <= AztecCompactMaxDataWords));
    BitVector message;
    if (size.compact) {
        message.appendMSB(size.layerCount - 1, 2);
        message.appendMSB(dataWords - 1, 6);
    } else {
        message.appendMSB(size.layerCount - 1, 5);
        message.appendMSB(dataWords - 1, 11);
    }
    const ReedSolomon rs(ModeMessagePolynomial, size.compact ? 5 : 6);
    message.append(rs.encode(message));
    return message;
}

} // namespace Linvar
