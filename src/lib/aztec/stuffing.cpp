// SPDX-License-Identifier: BSD-3-Clause
#include "logging.h"
#include "streambits_p.h"
#include "stuffing_p.h"

#include <algorithm>
#include <iterator>

namespace Linvar {
namespace Aztec {

namespace {

// Code word size and field by layer count, from ISO/IEC 24778.
struct RsParameters {
    quint8 maxLayers;
    quint8 codeWordSize;
    quint16 polynomial;
};

constexpr RsParameters rsParameterTable[] = {
    {2, 6, 0x43},
    {8, 8, 0x12D},
    {22, 10, 0x409},
    {32, 12, 0x1069},
};

// Rings between the canvas edge and the outer edge of L layers, indexed by L - 1.
constexpr int compactLayerMargin[] = {6, 4, 2, 0};
constexpr int fullLayerMargin[] = {66, 64, 62, 60, 57, 55, 53, 51, 49, 47, 45, 42, 40, 38, 36, 34,
                                   32, 30, 28, 25, 23, 21, 19, 17, 15, 13, 10, 8,  6,  4,  2,  0};
static_assert(std::size(compactLayerMargin) == CompactMaxLayers, "one margin per compact layer count");
static_assert(std::size(fullLayerMargin) == FullMaxLayers, "one margin per full layer count");

const RsParameters &rsParameters(int layerCount)
{
    for (const RsParameters &row : rsParameterTable) {
        if (row.maxLayers >= layerCount)
            return row;
    }
    return rsParameterTable[std::size(rsParameterTable) - 1];
}

// Whether the stream fills less than the share of the capacity the rule leaves to it; 23 %
// gives the factor 0.77 exactly, as the size rule of the symbols has always used.
bool holds(const SymbolSize &size, int streamBits, const SizeRule &rule)
{
    const double factor = (100 - rule.errorCorrectionPercent) / 100.0;
    return size.layerCount >= rule.minimumLayers && double(size.capacity()) * factor > streamBits;
}

} // namespace

int SymbolSize::capacity() const
{
    return ((compact ? 88 : 112) + 16 * layerCount) * layerCount;
}

int SymbolSize::codeWordSize() const
{
    return rsParameters(layerCount).codeWordSize;
}

int SymbolSize::polynomial() const
{
    return rsParameters(layerCount).polynomial;
}

int SymbolSize::wordCount() const
{
    return capacity() / codeWordSize();
}

int SymbolSize::margin() const
{
    Q_ASSERT(isValid());
    // An invalid size has no margin; the whole canvas keeps the table reads in bounds.
    if (!isValid())
        return 0;
    return compact ? compactLayerMargin[layerCount - 1] : fullLayerMargin[layerCount - 1];
}

int SymbolSize::side() const
{
    return canvasSide(compact) - 2 * margin();
}

SymbolSize sizeFor(int streamBits, const SizeRule &rule)
{
    for (int layers = 1; layers <= CompactMaxLayers; ++layers) {
        const SymbolSize size{true, layers};
        if (holds(size, streamBits, rule))
            return size;
    }
    for (int layers = 1; layers <= FullMaxLayers; ++layers) {
        const SymbolSize size{false, layers};
        if (holds(size, streamBits, rule))
            return size;
    }
    return SymbolSize();
}

BitVector stuffBits(const BitVector &data, int codeWordSize)
{
    if (codeWordSize < MinCodeWordSize || codeWordSize > MaxCodeWordSize) {
        qCWarning(Log) << "Aztec code word size out of range:" << codeWordSize;
        return BitVector();
    }
    const int k = codeWordSize - 1;
    const int allOnes = (1 << k) - 1;
    StreamBits out(false);
    // At most one stuffed bit a word, and the padding of the last word.
    out.reserve(data.size() + data.size() / k + codeWordSize);

    // Every word gets a last bit that keeps it from being all zeros or all ones.
    int p = 0;
    while (data.size() - k > p) {
        const int value = data.valueAtMSB(p, k);
        out.appendMSB(quint32(value), k);
        p += k;
        if (value == 0) {
            out.appendMSB(1, 1);
        } else if (value == allOnes) {
            out.appendMSB(0, 1);
        } else {
            out.appendMSB(data.at(p), 1);
            ++p;
        }
    }
    for (; p < data.size(); ++p)
        out.appendMSB(data.at(p), 1);

    const int partial = out.size() % codeWordSize;
    if (partial != 0) {
        const bool partialAllOnes = out.lastBits(partial) == (1u << partial) - 1;
        while (out.size() % codeWordSize != k)
            out.appendMSB(1, 1);
        out.appendMSB(!partialAllOnes, 1);
    }
    return out.toBitVector();
}

Layout layoutFor(const BitVector &stream, const SizeRule &rule)
{
    Layout layout{sizeFor(stream.size(), rule), BitVector()};
    if (!layout.size.isValid())
        return layout;
    layout.stuffed = stuffBits(stream, layout.size.codeWordSize());
    if (!layout.size.compact || layout.stuffed.size() / layout.size.codeWordSize() <= CompactMaxDataWords)
        return layout;

    const bool defaultShare = rule.errorCorrectionPercent == DefaultErrorCorrectionPercent;
    for (int layers = std::max(1, rule.minimumLayers); layers <= FullMaxLayers; ++layers) {
        const SymbolSize size{false, layers};
        if (!defaultShare && !holds(size, stream.size(), rule))
            continue;
        BitVector stuffed = stuffBits(stream, size.codeWordSize());
        if (stuffed.size() / size.codeWordSize() < size.wordCount())
            return Layout{size, stuffed};
    }
    return Layout();
}

} // namespace Aztec
} // namespace Linvar
