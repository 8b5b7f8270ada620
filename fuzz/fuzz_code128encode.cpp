// SPDX-License-Identifier: BSD-3-Clause
// Bytes straight into the Code 128 module layout: whatever the input, the modules must form
// whole symbols between a start symbol and the stop pattern, carry the right check symbol, and
// read back, code sets, Shift and FNC4 followed as a reader does, to exactly the input.

#include "bitvector.h"
#include "code128barcode.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QVector>

#include <array>
#include <cstddef>
#include <cstdint>

using namespace Linvar;

namespace {

constexpr int SymbolModules = 11;
constexpr int StopModules = 13;
constexpr int StopPattern = 0x18EB;
constexpr int MaxLength = 60000;

// Bar and space widths of the symbol characters 0 to 105 as the Code 128 standard lists them,
// kept apart from the library's bit patterns so that the modules can be read back.
const char *const Widths[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232",
};

// Symbol value by 11-bit module pattern (leftmost module highest), -1 for no symbol.
std::array<int, 2048> valueByPattern()
{
    std::array<int, 2048> values;
    values.fill(-1);
    for (int value = 0; value < 106; ++value) {
        int pattern = 0;
        for (int i = 0; i < 6; ++i) {
            for (int w = Widths[value][i] - '0'; w > 0; --w)
                pattern = pattern << 1 | (i % 2 == 0 ? 1 : 0);
        }
        values[size_t(pattern)] = value;
    }
    return values;
}

enum class Set { A, B, C };

// The bytes that the symbol values from the start on, the check symbol excluded, stand for.
// Aborts on a value that no reader could take at its place.
QByteArray decoded(const QVector<int> &values)
{
    FUZZ_CHECK(values.first() >= 103);
    Set set = values.first() == 103 ? Set::A : values.first() == 104 ? Set::B : Set::C;
    QByteArray bytes;
    bool shifted = false;  // the next symbol is in the other of A and B
    bool extended = false; // the next data character is its value plus 128
    for (int i = 1; i < values.size(); ++i) {
        const int v = values.at(i);
        FUZZ_CHECK(v < 103); // no second start, no FNC1 is ever emitted
        FUZZ_CHECK(v != 102);
        const Set in = shifted ? (set == Set::A ? Set::B : Set::A) : set;
        shifted = false;
        if (in == Set::C) {
            FUZZ_CHECK(!extended);
            if (v < 100) {
                bytes += char('0' + v / 10);
                bytes += char('0' + v % 10);
            } else {
                FUZZ_CHECK(v == 100 || v == 101);
                set = v == 100 ? Set::B : Set::A;
            }
            continue;
        }
        const int fnc4 = in == Set::A ? 101 : 100;
        if (v == fnc4) {
            FUZZ_CHECK(!extended); // a single FNC4 each time, never the double latch
            extended = true;
        } else if (v == 98) {
            shifted = true;
        } else if (v >= 99) {
            FUZZ_CHECK(!extended);
            set = v == 99 ? Set::C : v == 100 ? Set::B : Set::A;
        } else {
            const int c = in == Set::A ? (v < 64 ? v + 32 : v - 64) : v + 32;
            bytes += char(c + (extended ? 128 : 0));
            extended = false;
        }
    }
    FUZZ_CHECK(!shifted && !extended);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::array<int, 2048> values = valueByPattern();

    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const BitVector modules = Code128Barcode().encode(bytes);
    if (bytes.isEmpty() || bytes.size() > MaxLength) {
        FUZZ_CHECK(modules.size() == 0);
        return 0;
    }

    FUZZ_CHECK(modules.size() >= 2 * SymbolModules + StopModules);
    FUZZ_CHECK((modules.size() - StopModules) % SymbolModules == 0);
    const int symbols = (modules.size() - StopModules) / SymbolModules;
    // Start and check, and at most a latch or FNC4 and Shift, and a data symbol, for every byte.
    FUZZ_CHECK(symbols <= 2 + 3 * bytes.size());
    FUZZ_CHECK(modules.valueAtMSB(symbols * SymbolModules, StopModules) == StopPattern);

    QVector<int> sequence;
    for (int i = 0; i < symbols; ++i) {
        const int value = values[size_t(modules.valueAtMSB(i * SymbolModules, SymbolModules))];
        FUZZ_CHECK(value >= 0);
        sequence.append(value);
    }
    quint64 sum = quint64(sequence.first());
    for (int i = 1; i < symbols - 1; ++i)
        sum += quint64(sequence.at(i)) * quint64(i);
    FUZZ_CHECK(sequence.last() == int(sum % 103));
    sequence.removeLast();
    FUZZ_CHECK(decoded(sequence) == bytes);
    return 0;
}
