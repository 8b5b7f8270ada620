// SPDX-License-Identifier: BSD-3-Clause
#include "checkwords_p.h"
#include "logging.h"
#include "reedsolomon.h"

namespace Linvar {
namespace Aztec {

namespace {

// Polynomial of the 4-bit field that protects the mode message.
constexpr int ModeMessagePolynomial = 0x13;
// The data word count less one, in 6 bits compact and 11 bits full.
constexpr int FullMaxDataWords = 2048;

} // namespace

BitVector symbolBits(const SymbolSize &size, const BitVector &stuffed)
{
    // A count equal to wordCount() is refused too, as it would leave no check words: of 17 code
    // words, data may take 16 at most. An empty stuffed passes this test.
    if (!size.isValid() || stuffed.size() % size.codeWordSize() != 0
        || stuffed.size() / size.codeWordSize() >= size.wordCount()) {
        qCWarning(Log) << "Aztec data words do not fit the symbol:" << stuffed.size() << "bits for"
                       << (size.compact ? "compact" : "full") << size.layerCount;
        return BitVector();
    }
    const int dataWords = stuffed.size() / size.codeWordSize();
    const ReedSolomon rs(size.polynomial(), size.wordCount() - dataWords);
    const BitVector check = rs.encode(stuffed);

    BitVector bits;
    bits.reserve(size.capacity());
    // The padding is what whole code words leave of the capacity; it goes first so that the last
    // check word ends exactly at the capacity.
    bits.appendMSB(0, size.capacity() - stuffed.size() - check.size());
    bits.append(stuffed);
    bits.append(check);
    return bits;
}

BitVector modeMessage(const SymbolSize &size, int dataWords)
{
    BitVector message;
    // The upper limits are what the fields below can hold: 64 is written as 63 in 6 bits, 2048 as
    // 2047 in 11.
    if (!size.isValid() || dataWords < 1 || dataWords > (size.compact ? CompactMaxDataWords : FullMaxDataWords)) {
        qCWarning(Log) << "Aztec mode message out of range:" << dataWords << "data words for"
                       << (size.compact ? "compact" : "full") << size.layerCount;
        return message;
    }
    if (size.compact) {
        message.appendMSB(size.layerCount - 1, 2);
        message.appendMSB(dataWords - 1, 6);
    } else {
        message.appendMSB(size.layerCount - 1, 5);
        message.appendMSB(dataWords - 1, 11);
    }
    // The two codes of the mode message, made once.
    static const ReedSolomon compactCode(ModeMessagePolynomial, 5);
    // Both codes are built on the first call that passes the range check, whichever format it asks
    // for.
    static const ReedSolomon fullCode(ModeMessagePolynomial, 6);
    // The 8 or 16 bits so far are 2 or 4 words of the 4-bit field; encode() must see them before
    // the check words are appended.
    message.append((size.compact ? compactCode : fullCode).encode(message));
    return message;
}

} // namespace Aztec
} // namespace Linvar
