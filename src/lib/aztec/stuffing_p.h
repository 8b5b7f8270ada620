// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_AZTEC_STUFFING_P_H
#define LINVAR_AZTEC_STUFFING_P_H

#include "linvar_export.h"

#include "bitvector.h"

namespace Linvar {
namespace Aztec {

constexpr int CompactMaxLayers = 4;
constexpr int FullMaxLayers = 32;
// The compact mode message holds the data word count less one in 6 bits.
constexpr int CompactMaxDataWords = 64;
// The longest high-level stream the largest symbol takes, in bits (77 % of 19968).
constexpr int MaxStreamBits = 15375;
// Every element of the stream takes at least 4 bits and stands for at most two bytes, so
// content of more bytes than this cannot fit whatever it holds.
constexpr int MaxContentBytes = MaxStreamBits / 2;

// Symbols are painted on a canvas of the largest size of their format.
constexpr int canvasSide(bool compact)
{
    return compact ? 27 : 151;
}

// One Aztec symbol size: format and layer count, with what follows from them.
struct LINVAR_AUTOTEST_EXPORT SymbolSize {
    bool compact = false;
    int layerCount = 0; // 1 to 4 compact, 1 to 32 full; 0 for no size

    // False for a layer count outside its format's range; the other members need a valid size.
    bool isValid() const
    {
        return layerCount >= 1 && layerCount <= (compact ? CompactMaxLayers : FullMaxLayers);
    }
    int capacity() const;     // data and check bits, 104 to 19968
    int codeWordSize() const; // bits per code word, 6 to 12
    int polynomial() const;   // primitive polynomial of the code word field
    int wordCount() const;    // code words the capacity holds
    int margin() const;       // module rings between the canvas edge and the symbol
    int side() const;         // modules, 15 to 27 compact, 19 to 151 full
};

// Share of the capacity kept for stuffing and check words, in percent, by default and at most.
constexpr int DefaultErrorCorrectionPercent = 23;
constexpr int MinErrorCorrectionPercent = 5;
constexpr int MaxErrorCorrectionPercent = 90;

// What the size choice must respect besides the stream.
struct SizeRule {
    int minimumLayers = 0; // 0 for any; else sizes of fewer layers are skipped (1 to 32)
    int errorCorrectionPercent = DefaultErrorCorrectionPercent; // Min to MaxErrorCorrectionPercent
};

// The smallest size whose capacity leaves the rule's share (23 % by default) for stuffing and
// check words, a compact one whenever one fits, with at least the rule's layers; invalid when
// streamBits exceed every size.
LINVAR_AUTOTEST_EXPORT SymbolSize sizeFor(int streamBits, const SizeRule &rule = SizeRule());

// Code word sizes stuffBits accepts: one bit for the stuffing and at least one of data.
constexpr int MinCodeWordSize = 2;
constexpr int MaxCodeWordSize = 16;

// data in code words of codeWordSize bits, none of them all zeros or all ones: each word whose
// first codeWordSize - 1 bits are equal gets the opposite bit, and the last is padded with
// ones. A codeWordSize outside MinCodeWordSize to MaxCodeWordSize gives an empty result and a
// warning.
LINVAR_AUTOTEST_EXPORT BitVector stuffBits(const BitVector &data, int codeWordSize);

// The size a stream goes into, with the stream stuffed into its code words.
struct Layout {
    SymbolSize size;   // invalid when nothing holds the stream
    BitVector stuffed; // the stream in code words of the size
};

// The size rule alone can choose a compact 4-layer symbol for a stream that stuffs to more
// data words than the compact mode message can count; such a stream moves to the smallest
// full size whose words hold it with at least one check word left (and the rule's share, when
// it is not the default).
LINVAR_AUTOTEST_EXPORT Layout layoutFor(const BitVector &stream, const SizeRule &rule = SizeRule());

} // namespace Aztec
} // namespace Linvar

#endif
