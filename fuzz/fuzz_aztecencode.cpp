// The two Aztec encoding steps called directly. The first byte picks a code word size; the rest
// is encoded, and both its encoded stream and its own bits are stuffed into code words, which
// must never be all zeros or all ones and must give back the bits they were made from.

#include "aztecbarcode.h"
#include "bitvector.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

using namespace Linvar;

namespace {

void checkStuffed(const AztecBarcode &aztec, const BitVector &bits, int wordSize)
{
    const BitVector words = aztec.bitStuffAndPad(bits, wordSize);
    if (bits.size() == 0) {
        FUZZ_CHECK(words.size() == 0);
        return;
    }
    FUZZ_CHECK(words.size() % wordSize == 0);

    // Undo the stuffing: a word whose first bits are all equal carries a stuffed last bit.
    const int k = wordSize - 1;
    const int allOnes = (1 << k) - 1;
    BitVector recovered;
    for (int p = 0; p < words.size(); p += wordSize) {
        const int word = words.valueAtMSB(p, wordSize);
        FUZZ_CHECK(word != 0 && word != (1 << wordSize) - 1);
        const int head = word >> 1;
        recovered.appendMSB(head, k);
        if (head != 0 && head != allOnes)
            recovered.appendBit(word & 1);
    }
    // The input comes back whole, followed by less than one word of padding.
    FUZZ_CHECK(recovered.size() >= bits.size() && recovered.size() - bits.size() < wordSize);
    for (int i = 0; i < bits.size(); ++i)
        FUZZ_CHECK(recovered.at(i) == bits.at(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int wordSizes[] = {6, 8, 10, 12};
    const int wordSize = wordSizes[data[0] & 3];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));

    const AztecBarcode aztec;
    const BitVector stream = aztec.aztecEncode(bytes);
    // A two-byte pair is the cheapest (5 bits); the dearest byte is one in binary shift reached
    // from Punct (two latches, a length and the byte: 23 bits).
    FUZZ_CHECK(stream.size() >= 2 * bytes.size() && stream.size() <= 23 * bytes.size());
    checkStuffed(aztec, stream, wordSize);

    BitVector raw;
    for (char byte : bytes)
        raw.appendMSB(quint8(byte), 8);
    checkStuffed(aztec, raw, wordSize);
    return 0;
}
