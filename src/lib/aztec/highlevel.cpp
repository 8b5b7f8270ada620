// SPDX-License-Identifier: BSD-3-Clause
// The high-level encoder: bytes to character-mode codes, latches, shifts and binary-shift
// runs, greedy with one element of look-ahead.

#include "highlevel_p.h"
#include "logging.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Linvar {
namespace Aztec {

namespace {

constexpr int CharacterModeCount = 5; // Upper to Digit

// Code width in bits by mode number 0 to 7.
constexpr int modeWidth[8] = {0, 5, 5, 5, 5, 4, 8, 0};

using Elements = std::vector<Code>;
using iterator = Elements::iterator;

// What each byte below 128 becomes on its own, from the character table of ISO/IEC 24778;
// bytes that no character mode holds go through binary shift. The specials' values index
// specialCodeTable.
constexpr Code charCodeTable[] = {
    {Binary, 0},  {Mixed, 2},   {Mixed, 3},   {Mixed, 4},   // NUL ^A ^B ^C
    {Mixed, 5},   {Mixed, 6},   {Mixed, 7},   {Mixed, 8},   // ^D ^E ^F ^G
    {Mixed, 9},   {Mixed, 10},  {Mixed, 11},  {Mixed, 12},  // ^H ^I ^J ^K
    {Mixed, 13},  {Special, 1}, {Binary, 14}, {Binary, 15}, // ^L CR ^N ^O
    {Binary, 16}, {Binary, 17}, {Binary, 18}, {Binary, 19}, // ^P ^Q ^R ^S
    {Binary, 20}, {Binary, 21}, {Binary, 22}, {Binary, 23}, // ^T ^U ^V ^W
    {Binary, 24}, {Binary, 25}, {Binary, 26}, {Mixed, 15},  // ^X ^Y ^Z ESC
    {Mixed, 16},  {Mixed, 17},  {Mixed, 18},  {Mixed, 19},  // FS GS RS US
    {Special, 0}, {Punct, 6},   {Punct, 7},   {Punct, 8},   // SP ! " #
    {Punct, 9},   {Punct, 10},  {Punct, 11},  {Punct, 12},  // $ % & '
    {Punct, 13},  {Punct, 14},  {Punct, 15},  {Punct, 16},  // ( ) * +
    {Special, 2}, {Punct, 18},  {Special, 3}, {Punct, 20},  // , - . /
    {Digit, 2},   {Digit, 3},   {Digit, 4},   {Digit, 5},   // 0 1 2 3
    {Digit, 6},   {Digit, 7},   {Digit, 8},   {Digit, 9},   // 4 5 6 7
    {Digit, 10},  {Digit, 11},  {Punct, 21},  {Punct, 22},  // 8 9 : ;
    {Punct, 23},  {Punct, 24},  {Punct, 25},  {Punct, 26},  // < = > ?
    {Mixed, 20},  {Upper, 2},   {Upper, 3},   {Upper, 4},   // @ A B C
    {Upper, 5},   {Upper, 6},   {Upper, 7},   {Upper, 8},   // D E F G
    {Upper, 9},   {Upper, 10},  {Upper, 11},  {Upper, 12},  // H I J K
    {Upper, 13},  {Upper, 14},  {Upper, 15},  {Upper, 16},  // L M N O
    {Upper, 17},  {Upper, 18},  {Upper, 19},  {Upper, 20},  // P Q R S
    {Upper, 21},  {Upper, 22},  {Upper, 23},  {Upper, 24},  // T U V W
    {Upper, 25},  {Upper, 26},  {Upper, 27},  {Punct, 27},  // X Y Z [
    {Mixed, 21},  {Punct, 28},  {Mixed, 22},  {Mixed, 23},  // backslash ] ^ _
    {Mixed, 24},  {Lower, 2},   {Lower, 3},   {Lower, 4},   // ` a b c
    {Lower, 5},   {Lower, 6},   {Lower, 7},   {Lower, 8},   // d e f g
    {Lower, 9},   {Lower, 10},  {Lower, 11},  {Lower, 12},  // h i j k
    {Lower, 13},  {Lower, 14},  {Lower, 15},  {Lower, 16},  // l m n o
    {Lower, 17},  {Lower, 18},  {Lower, 19},  {Lower, 20},  // p q r s
    {Lower, 21},  {Lower, 22},  {Lower, 23},  {Lower, 24},  // t u v w
    {Lower, 25},  {Lower, 26},  {Lower, 27},  {Punct, 29},  // x y z {
    {Mixed, 25},  {Punct, 30},  {Mixed, 26},  {Mixed, 27},  // | } ~ DEL
};
static_assert(std::size(charCodeTable) == 128, "one entry for every seven-bit byte");

// Two-byte sequences with a single Punct code, searched in this order.
struct TwoCharCode {
    char first;
    char second;
    quint8 value;
};

constexpr TwoCharCode twoCharCodeTable[] = {
    {'\r', '\n', 2},
    {'.', ' ', 3},
    {',', ' ', 4},
    {':', ' ', 5},
};

// For each special (space, CR, comma, full stop) and current mode Upper to Digit: its code
// there, or the representation to fall back on when that mode has none.
constexpr Code specialCodeTable[4][CharacterModeCount] = {
    {{Upper, 1}, {Lower, 1}, {Mixed, 1}, {Upper, 1}, {Digit, 1}},
    {{Punct, 1}, {Punct, 1}, {Mixed, 14}, {Punct, 1}, {Punct, 1}},
    {{Punct, 17}, {Punct, 17}, {Punct, 17}, {Punct, 17}, {Digit, 12}},
    {{Punct, 19}, {Punct, 19}, {Punct, 19}, {Punct, 19}, {Digit, 13}},
};

// The one latch from a mode (rows Upper to Digit) towards another (columns Upper to
// Binary): the mode it reaches on the way, and the code.
constexpr Code latchTable[CharacterModeCount][6] = {
    {{NoMode, 0}, {Lower, 28}, {Mixed, 29}, {Mixed, 29}, {Digit, 30}, {Binary, 31}},
    {{Digit, 30}, {NoMode, 0}, {Mixed, 29}, {Mixed, 29}, {Digit, 30}, {Binary, 31}},
    {{Upper, 29}, {Lower, 28}, {NoMode, 0}, {Punct, 30}, {Lower, 28}, {Binary, 31}},
    {{Upper, 31}, {Upper, 31}, {Upper, 31}, {NoMode, 0}, {Upper, 31}, {Upper, 31}},
    {{Upper, 14}, {Upper, 14}, {Upper, 14}, {Upper, 14}, {NoMode, 0}, {Upper, 14}},
};

// Shift codes for one character, from a mode (rows Upper to Digit) to Upper or Punct;
// -1 where no shift exists.
constexpr int NoShift = -1;
constexpr int shiftTable[CharacterModeCount][2] = {
    {NoShift, 0}, {28, 0}, {NoShift, 0}, {NoShift, NoShift}, {15, 0},
};

// FLG(n) is the Punct code 0; the digits of its number follow as Digit codes.
constexpr int PunctShift = 0;
constexpr int FlagCode = 0;
constexpr int FlagDigitCountWidth = 3;

int shiftCode(int fromMode, int toMode)
{
    if (toMode == Upper)
        return shiftTable[fromMode - 1][0];
    if (toMode == Punct)
        return shiftTable[fromMode - 1][1];
    return NoShift;
}

void emitCode(int code, int width, StreamBits &out)
{
    if (out.debug)
        qCDebug(Log) << code << width;
    out.appendMSB(code, width);
}

// GS, the byte that stands for FNC1 in GS1 element strings.
constexpr char GroupSeparator = 0x1D;

Elements splitIntoElements(const QByteArray &data, bool gs1)
{
    Elements elements;
    elements.reserve(data.size());
    for (int i = 0; i < data.size(); ++i) {
        const quint8 byte = data.at(i);
        if (gs1 && data.at(i) == GroupSeparator) {
            elements.push_back({Fnc1, 0});
            continue;
        }
        if (i + 1 < data.size()) {
            const TwoCharCode *pair =
                std::find_if(std::begin(twoCharCodeTable), std::end(twoCharCodeTable), [&](const TwoCharCode &p) {
                    return p.first == data.at(i) && p.second == data.at(i + 1);
                });
            if (pair != std::end(twoCharCodeTable)) {
                elements.push_back({Punct, pair->value});
                ++i;
                continue;
            }
        }
        elements.push_back(byte < 128 ? charCodeTable[byte] : Code{Binary, byte});
    }
    return elements;
}

// Emits one latch code from fromMode towards toMode and returns the mode it reaches.
int emitLatch(int fromMode, int toMode, StreamBits &out)
{
    const Code latch = latchTable[fromMode - 1][toMode - 1];
    Q_ASSERT(latch.mode != NoMode);
    if (out.debug)
        qCDebug(Log) << "latch" << latch.value << modeWidth[fromMode];
    out.appendMSB(latch.value, modeWidth[fromMode]);
    return latch.mode;
}

// Gives the run of specials starting at first a character mode, preferring mode, then the
// mode of the element after the run, then each special's fallback.
void resolveSpecials(int mode, iterator first, iterator end, bool debug)
{
    for (;;) {
        Q_ASSERT(mode >= Upper && mode <= Digit);
        iterator runEnd = first;
        while (runEnd != end && runEnd->mode == Special)
            ++runEnd;

        for (iterator it = first; it != runEnd; ++it) {
            const Code entry = specialCodeTable[it->value][mode - 1];
            if (entry.mode == mode) {
                *it = entry;
                if (debug)
                    qCDebug(Log) << "special resolved to current mode by forward search";
            }
        }

        if (runEnd != end && runEnd->mode <= Digit) {
            const int nextMode = runEnd->mode;
            for (iterator it = runEnd; it != first;) {
                --it;
                if (it->mode != Special)
                    break;
                const Code entry = specialCodeTable[it->value][nextMode - 1];
                if (entry.mode != nextMode)
                    break;
                *it = entry;
                if (debug)
                    qCDebug(Log) << "special resolved by backward search";
            }
        }

        if (first->mode != Special)
            return;
        *first = specialCodeTable[first->value][mode - 1];
        const iterator next = first + 1;
        if (next == end || next->mode != Special)
            return;
        mode = first->mode;
        first = next;
    }
}

// Emits the binary-shift run starting at first and returns the element after it; mode
// becomes the mode the B/S code was issued from.
iterator emitBinaryRun(iterator first, iterator end, int &mode, StreamBits &out)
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

    if (out.debug)
        qCDebug(Log) << "binary length" << length;
    if (length <= 31) {
        out.appendMSB(length, 5);
    } else {
        out.appendMSB(0, 5);
        out.appendMSB(length - 31, 11);
    }
    for (iterator it = first; it != runEnd; ++it) {
        if (out.debug)
            qCDebug(Log) << "binary data" << it->value;
        out.appendMSB(it->value, modeWidth[Binary]);
    }
    return runEnd;
}

// FLG(n) from Upper mode by a Punct shift, so that Upper is the mode again after it: the digit
// count in 3 bits, then each digit as its Digit code.
void emitEci(int eci, StreamBits &out)
{
    const QByteArray digits = QByteArray::number(eci);
    if (out.debug)
        qCDebug(Log) << "eci" << eci;
    out.appendMSB(PunctShift, modeWidth[Upper]);
    out.appendMSB(FlagCode, modeWidth[Punct]);
    out.appendMSB(digits.size(), FlagDigitCountWidth);
    for (char digit : digits)
        out.appendMSB(charCodeTable[quint8(digit)].value, modeWidth[Digit]);
}

// FLG(0) from any character mode, which stays the mode: a Punct shift and the flag code, or the
// flag code alone in Punct mode; then a digit count of 0.
void emitFnc1(int mode, StreamBits &out)
{
    if (mode != Punct)
        out.appendMSB(shiftCode(mode, Punct), modeWidth[mode]);
    out.appendMSB(FlagCode, modeWidth[Punct]);
    out.appendMSB(0, FlagDigitCountWidth);
}

BitVector encode(const QByteArray &data, int eci, bool gs1)
{
    StreamBits out;
    if (eci > MaxEci) {
        qCWarning(Log) << "Aztec ECI out of range:" << eci;
        return BitVector();
    }
    Elements elements = splitIntoElements(data, gs1);
    out.reserve(8 * data.size()); // a byte rarely takes more, so the stream seldom regrows
    if (eci >= 0)
        emitEci(eci, out);
    int mode = Upper;
    if (gs1)
        emitFnc1(mode, out);
    const iterator end = elements.end();
    for (iterator it = elements.begin(); it != end;) {
        if (it->mode == Fnc1) {
            emitFnc1(mode, out);
            ++it;
            continue;
        }
        if (it->mode == Binary) {
            it = emitBinaryRun(it, end, mode, out);
            continue;
        }
        if (it->mode == Special)
            resolveSpecials(mode, it, end, out.debug);
        if (it->mode == mode) {
            emitCode(it->value, modeWidth[mode], out);
            ++it;
            continue;
        }

        const iterator next = it + 1;
        bool shift = next == end;
        if (!shift) {
            if (next->mode == Special)
                resolveSpecials(it->mode, next, end, out.debug);
            shift = next->mode == mode;
        }
        if (out.debug)
            qCDebug(Log) << mode << it->mode << shift << 1;

        const int code = shift ? shiftCode(mode, it->mode) : NoShift;
        if (code != NoShift) {
            if (out.debug)
                qCDebug(Log) << "shift" << code << modeWidth[mode];
            out.appendMSB(code, modeWidth[mode]);
            emitCode(it->value, modeWidth[it->mode], out);
        } else {
            while (mode != it->mode)
                mode = emitLatch(mode, it->mode, out);
            emitCode(it->value, modeWidth[mode], out);
        }
        ++it;
    }
    return out.toBitVector();
}

} // namespace

StreamBits::StreamBits()
    : debug(Log().isDebugEnabled())
{
}

BitVector StreamBits::toBitVector() const
{
    BitVector bits;
    bits.reserve(size());
    for (const quint32 word : m_words)
        bits.appendMSB(int(word), 32);
    if (m_pendingBits > 0)
        bits.appendMSB(int(m_pending & ((quint64(1) << m_pendingBits) - 1)), m_pendingBits);
    return bits;
}

int characterCode(quint8 byte, int mode)
{
    if (byte >= 128 || mode < Upper || mode > Digit)
        return -1;
    const Code code = charCodeTable[byte];
    if (code.mode == Special) {
        // A special has a code of its own in the modes whose column names that mode.
        for (const Code &entry : specialCodeTable[code.value]) {
            if (entry.mode == mode)
                return entry.value;
        }
        return -1;
    }
    return code.mode == mode ? code.value : -1;
}

int pairCode(char first, char second)
{
    for (const TwoCharCode &pair : twoCharCodeTable) {
        if (pair.first == first && pair.second == second)
            return pair.value;
    }
    return -1;
}

int latchBits(int fromMode, int toMode)
{
    int bits = 0;
    for (int mode = fromMode; mode != toMode;) {
        bits += modeWidth[mode];
        mode = latchTable[mode - 1][toMode - 1].mode;
    }
    return bits;
}

int emitLatches(int fromMode, int toMode, StreamBits &out)
{
    int mode = fromMode;
    while (mode != toMode)
        mode = emitLatch(mode, toMode, out);
    return mode;
}

int modeShiftCode(int fromMode, int toMode)
{
    return shiftCode(fromMode, toMode);
}

int codeWidth(int mode)
{
    return modeWidth[mode];
}

void emitStreamStart(int eci, bool gs1, StreamBits &out)
{
    if (eci >= 0)
        emitEci(eci, out);
    if (gs1)
        emitFnc1(Upper, out);
}

void emitFlagZero(int mode, StreamBits &out)
{
    emitFnc1(mode, out);
}

BitVector highLevelEncode(const QByteArray &data, int eci)
{
    return encode(data, eci, false);
}

BitVector highLevelEncodeGs1(const QByteArray &elementString)
{
    return encode(elementString, NoEci, true);
}

} // namespace Aztec
} // namespace Linvar
