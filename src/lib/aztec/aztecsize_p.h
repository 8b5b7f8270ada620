#ifndef LINVAR_AZTECSIZE_P_H
#define LINVAR_AZTECSIZE_P_H

#include "linvar_export.h"

#include "bitvector.h"

namespace Linvar {

constexpr int AztecCompactMaxLayers = 4;
constexpr int AztecFullMaxLayers = 32;
// Symbols are painted on a canvas of the largest size of their format.
constexpr int aztecCanvasSide(bool compact)
{
    return compact ? 27 : 151;
}
// The compact mode message holds the data word count less one in 6 bits.
constexpr int AztecCompactMaxDataWords = 64;

// One Aztec symbol size: format and layer count, with what follows from them.
struct LINVAR_EXPORT AztecSize {
    bool compact = false;
    int layerCount = 0; // 1 to 4 compact, 1 to 32 full; 0 for no size

    bool isValid() const { return layerCount > 0; }
    int capacity() const;     // data and check bits, 104 to 19968
    int codeWordSize() const; // bits per code word, 6 to 12
    int polynomial() const;   // primitive polynomial of the code word field
    int wordCount() const;    // code words the capacity holds
    int margin() const;       // module rings between the canvas edge and the symbol
    int side() const;         // modules, 15 to 27 compact, 19 to 151 full
};

// The smallest size whose capacity leaves 23 % for stuffing and check words, a compact one
// whenever one fits; invalid when streamBits exceed every size.
LINVAR_EXPORT AztecSize aztecSize(int streamBits);

// Leading zero bits, the stuffed data words and their check words: exactly capacity bits.
LINVAR_EXPORT BitVector aztecSymbolBits(const AztecSize &size, const BitVector &stuffed);

// Layer count and data word count with their check symbols: 28 bits compact, 40 full.
LINVAR_EXPORT BitVector aztecModeMessage(const AztecSize &size, int dataWords);

} // namespace Linvar

#endif
