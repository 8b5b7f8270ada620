// The high-level encoder: bytes to character-mode codes, latches, shifts and binary-shift
// runs, greedy with one element of look-ahead.

#include "aztecbarcode.h"
#include "logging.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Linvar {

namespace {

enum Mode : quint8 {
    NoMode = 0,
    Upper = 1,
    Lower = 2,
    Mixed = 3,
    Punct = 4,
    Digit = 5,
    Binary = 6,  // a byte of a binary-shift run
    Special = 8, // space, CR, comma or full stop whose mode depends on its neighbours
};

constexpr int CharacterModeCount = 5; // Upper to Digit

// Code width in bits by mode number 0 to 7.
constexpr int modeWidth[8] = {0, 5, 5, 5, 5, 4, 8, 0};

struct aztec_code_t {
    quint8 code; // value in its mode; the byte for Binary; the special's index for Special
    quint8 mode;
};

using Elements = std::vector<aztec_code_t>;
using iterator = Elements::iterator;

// What each byte below 128 becomes on its own; the ranges follow ISO/IEC 24778.
constexpr std::array<aztec_code_t, 128> makeCharCodeTable()
{
    std::array<aztec_code_t, 128> table{};
    for (int c = 0; c < 128; ++c) {
        aztec_code_t e{quint8(c), Binary};
        if (c >= 1 && c <= 12)
            e = {quint8(c + 1), Mixed};
        else if (c >= 27 && c <= 31)
            e = {quint8(c - 12), Mixed};
        else if ((c >= 33 && c <= 43) || c == 45 || c == 47)
            e = {quint8(c - 27), Punct};
        else if (c >= 48 && c <= 57)
            e = {quint8(c - 46), Digit};
        else if (c >= 58 && c <= 63)
            e = {quint8(c - 37), Punct};
        else if (c >= 65 && c <= 90)
            e = {quint8(c - 63), Upper};
        else if (c >= 97 && c <= 122)
            e = {quint8(c - 95), Lower};
        table[c] = e;
    }
    table[13] = {1, Special};
    table[32] = {0, Special};
    table[44] = {2, Special};
    table[46] = {3, Special};
    table[64] = {20, Mixed};
    table[91] = {27, Punct};
    table[93] = {28, Punct};
    table[92] = {21, Mixed};
    table[94] = {22, Mixed};
    table[95] = {23, Mixed};
    table[96] = {24, Mixed};
    table[123] = {29, Punct};
    table[125] = {30, Punct};
    table[124] = {25, Mixed};
    table[126] = {26, Mixed};
    table[127] = {27, Mixed};
    return table;
}

constexpr std::array<aztec_code_t, 128> charCodeTable = makeCharCodeTable();

// Two-byte sequences with a single Punct code, searched in this order.
struct TwoCharCode {
    char first;
    char second;
    quint8 code;
};

constexpr TwoCharCode twoCharCodeTable[] = {
    {'\r', '\n', 2},
    {'.', ' ', 3},
    {',', ' ', 4},
    {':', ' ', 5},
};

// For each special (space, CR, comma, full stop) and current mode Upper to Digit: its code
// there, or the representation to fall back on when that mode has none.
constexpr aztec_code_t specialCodeTable[4][CharacterModeCount] = {
    {{1, Upper}, {1, Lower}, {1, Mixed}, {1, Upper}, {1, Digit}},
    {{1, Punct}, {1, Punct}, {14, Mixed}, {1, Punct}, {1, Punct}},
    {{17, Punct}, {17, Punct}, {17, Punct}, {17, Punct}, {12, Digit}},
    {{19, Punct}, {19, Punct}, {19, Punct}, {19, Punct}, {13, Digit}},
};

// The one latch from a mode (rows Upper to Digit) towards another (columns Upper to
// Binary): the code, and the mode it reaches on the way.
constexpr aztec_code_t latchTable[CharacterModeCount][6] = {
    {{0, NoMode}, {28, Lower}, {29, Mixed}, {29, Mixed}, {30, Digit}, {31, Binary}},
    {{30, Digit}, {0, NoMode}, {29, Mixed}, {29, Mixed}, {30, Digit}, {31, Binary}},
    {{29, Upper}, {28, Lower}, {0, NoMode}, {30, Punct}, {28, Lower}, {31, Binary}},
    {{31, Upper}, {31, Upper}, {31, Upper}, {0, NoMode}, {31, Upper}, {31, Upper}},
    {{14, Upper}, {14, Upper}, {14, Upper}, {14, Upper}, {0, NoMode}, {14, Upper}},
};

// Shift codes for one character, from a mode (rows Upper to Digit) to Upper or Punct;
// -1 where no shift exists.
constexpr int NoShift = -1;
constexpr int shiftTable[CharacterModeCount][2] = {
    {NoShift, 0},
    {28, 0},
    {NoShift, 0},
    {NoShift, NoShift},
    {15, 0},
};

int shiftCode(int fromMode, int toMode)
{
    if (toMode == Upper)
        return shiftTable[fromMode - 1][0];
    if (toMode == Punct)
        return shiftTable[fromMode - 1][1];
    return NoShift;
}

void emitCode(int code, int width, BitVector &out)
{
    qCDebug(Log) << code << width;
    out.appendMSB(code, width);
}

Elements splitIntoElements(const QByteArray &data)
{
    Elements elements;
    elements.reserve(data.size());
    for (int i = 0; i < data.size(); ++i) {
        const quint8 byte = data.at(i);
        if (i + 1 < data.size()) {
            const TwoCharCode *pair = std::find_if(
                std::begin(twoCharCodeTable), std::end(twoCharCodeTable), [&](const TwoCharCode &p) {
                    return p.first == data.at(i) && p.second == data.at(i + 1);
                });
            if (pair != std::end(twoCharCodeTable)) {
                elements.push_back({pair->code, Punct});
                ++i;
                continue;
            }
        }
        elements.push_back(byte < 128 ? charCodeTable[byte] : aztec_code_t{byte, Binary});
    }
    return elements;
}

// Emits one latch code from fromMode towards toMode and returns the mode it reaches.
int emitLatch(int fromMode, int toMode, BitVector &out)
{
    const aztec_code_t latch = latchTable[fromMode - 1][toMode - 1];
    Q_ASSERT(latch.mode != NoMode);
    qCDebug(Log) << "latch" << latch.code << modeWidth[fromMode];
    out.appendMSB(latch.code, modeWidth[fromMode]);
    return latch.mode;
}

// Gives the run of specials starting at first a character mode, preferring mode, then the
// mode of the element after the run, then each special's fallback.
void resolveSpecials(int mode, iterator first, iterator end)
{
    for (;;) {
        Q_ASSERT(mode >= Upper && mode <= Digit);
        iterator runEnd = first;
        while (runEnd != end && runEnd->mode == Special)
            ++runEnd;

        for (iterator it = first; it != runEnd; ++it) {
            const aztec_code_t entry = specialCodeTable[it->code][mode - 1];
            if (entry.mode == mode) {
                *it = entry;
                qCDebug(Log) << "special resolved to current mode by forward search";
            }
        }

        if (runEnd != end && runEnd->mode <= Digit) {
            const int nextMode = runEnd->mode;
            for (iterator it = runEnd; it != first;) {
                --it;
                if (it->mode != Special)
                    break;
                const aztec_code_t entry = specialCodeTable[it->code][nextMode - 1];
                if (entry.mode != nextMode)
                    break;
                *it = entry;
                qCDebug(Log) << "special resolved by backward search";
            }
        }

        if (first->mode != Special)
            return;
        *first = specialCodeTable[first->code][mode - 1];
        const iterator next = first + 1;
        if (next == end || next->mode != Special)
            return;
        mode = first->mode;
        first = next;
    }
}

// Emits the binary-shift run starting at first and returns the element after it; mode
// becomes the mode the B/S code was issued from.
iterator emitBinaryRun(iterator first, iterator end, int &mode, BitVector &out)
{
    iterator runEnd = first;
    while (runEnd != end && runEnd->mode == Binary)
        ++runEnd;
    const int length = int(runEnd - first);

    int reached = mode;
    while (reached != Binary) {
        mode = reached;
        reached = emitLatch(mode, Binary, out);
    }

    qCDebug(Log) << "binary length" << length;
    if (length <= 31) {
        out.appendMSB(length, 5);
    } else {
        out.appendMSB(0, 5);
        out.appendMSB(length - 31, 11);
    }
    for (iterator it = first; it != runEnd; ++it) {
        qCDebug(Log) << "binary data" << it->code;
        out.appendMSB(it->code, modeWidth[Binary]);
    }
    return runEnd;
}

} // namespace

BitVector AztecBarcode::aztecEncode(const QByteArray &data) const
{
    Elements elements = splitIntoElements(data);
    BitVector out;
    out.reserve(8 * data.size()); // a byte rarely takes more, so the stream seldom regrows
    int mode = Upper;
    const iterator end = elements.end();
    for (iterator it = elements.begin(); it != end;) {
        if (it->mode == Binary) {
            it = emitBinaryRun(it, end, mode, out);
            continue;
        }
        if (it->mode == Special)
            resolveSpecials(mode, it, end);
        if (it->mode == mode) {
            emitCode(it->code, modeWidth[mode], out);
            ++it;
            continue;
        }

        const iterator next = it + 1;
        bool shift = next == end;
        if (!shift) {
            if (next->mode == Special)
                resolveSpecials(it->mode, next, end);
            shift = next->mode == mode;
        }
        qCDebug(Log) << mode << it->mode << shift << 1;

        const int code = shift ? shiftCode(mode, it->mode) : NoShift;
        if (code != NoShift) {
            qCDebug(Log) << "shift" << code << modeWidth[mode];
            out.appendMSB(code, modeWidth[mode]);
            emitCode(it->code, modeWidth[it->mode], out);
        } else {
            while (mode != it->mode)
                mode = emitLatch(mode, it->mode, out);
            emitCode(it->code, modeWidth[mode], out);
        }
        ++it;
    }
    return out;
}

} // namespace Linvar
