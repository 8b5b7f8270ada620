// SPDX-License-Identifier: BSD-3-Clause
// The Aztec encoding steps called directly. The first byte picks a code word size (bits 0-1)
// and whether an ECI designator leads the stream (bit 2); the rest is encoded, and both its
// encoded stream and its own bits are stuffed into code words, which must never be all zeros
// or all ones and must give back the bits they were made from. The first bytes also serve as
// arbitrary arguments for the exported helpers, which must take any of them safely.

#include "aztecbarcode.h"
#include "bitvector.h"
#include "fuzzcheck.h"
#include "highlevel_p.h"
#include "reedsolomon.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

using namespace Linvar;

namespace {

// FLG(n) with the two digits of 26: P/S, FLG, the digit count and two Digit codes.
constexpr int Utf8EciBits = 5 + 5 + 3 + 2 * 4;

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

// Field polynomial, check symbol count, layer counts and word size from the input bytes,
// in and out of range: the result is empty or of the promised size, never undefined.
void checkArguments(const AztecBarcode &aztec, const uint8_t *data, size_t size, const BitVector &bits)
{
    if (size < 5)
        return;
    const int polynom = int16_t(data[1] | data[2] << 8);
    const int symbolCount = int8_t(data[3]);
    const BitVector check = ReedSolomon(polynom, symbolCount).encode(bits);
    FUZZ_CHECK(check.size() == 0 || (symbolCount > 0 && check.size() % symbolCount == 0));

    const int layers = int8_t(data[4]);
    const bool compact = data[0] & 8;
    const int side = compact ? 27 : 151;
    QImage canvas(data[0] & 16 ? side : side - 4, side, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    if (compact) {
        aztec.paintCompactGrid(&canvas);
        aztec.paintCompactData(&canvas, bits, layers);
        aztec.paintCompactModeMessage(&canvas, bits);
    } else {
        aztec.paintFullGrid(&canvas);
        aztec.paintFullData(&canvas, bits, layers);
        aztec.paintFullModeMessage(&canvas, bits);
    }
    AztecBarcode cropper;
    const QImage symbol =
        compact ? cropper.cropAndScaleCompact(&canvas, layers) : cropper.cropAndScaleFull(&canvas, layers);
    FUZZ_CHECK(symbol.isNull() || (symbol.width() == symbol.height() && symbol.width() <= side));

    const BitVector words = aztec.bitStuffAndPad(bits, int8_t(data[1]));
    FUZZ_CHECK(words.size() == 0 || words.size() % int8_t(data[1]) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The bad arguments are warned about; the log would only slow fuzzing down.
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("zt.linvar.warning=false"));
        return true;
    }();
    Q_UNUSED(quiet)

    const int wordSizes[] = {6, 8, 10, 12};
    const int wordSize = wordSizes[data[0] & 3];
    const bool eci = data[0] & 4;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));

    const AztecBarcode aztec;
    const BitVector stream = eci ? Aztec::highLevelEncode(bytes, Aztec::Utf8Eci) : aztec.aztecEncode(bytes);
    // A two-byte pair is the cheapest (5 bits); the dearest byte is one in binary shift reached
    // from Punct (two latches, a length and the byte: 23 bits).
    const int lead = eci ? Utf8EciBits : 0;
    FUZZ_CHECK(stream.size() >= lead + 2 * bytes.size() && stream.size() <= lead + 23 * bytes.size());
    if (eci)
        FUZZ_CHECK(stream.size() == Utf8EciBits + aztec.aztecEncode(bytes).size());
    checkStuffed(aztec, stream, wordSize);

    BitVector raw;
    for (char byte : bytes)
        raw.appendMSB(quint8(byte), 8);
    checkStuffed(aztec, raw, wordSize);
    checkArguments(aztec, data, size, raw);
    return 0;
}
