// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_AZTEC_HIGHLEVEL_P_H
#define LINVAR_AZTEC_HIGHLEVEL_P_H

#include "linvar_export.h"

#include "bitvector.h"
#include "streambits_p.h"

#include <QByteArray>

namespace Linvar {
namespace Aztec {

// The character modes of ISO/IEC 24778 and the two kinds of element that are not one.
enum Mode : quint8 {
    NoMode = 0,
    Upper = 1,
    Lower = 2,
    Mixed = 3,
    Punct = 4,
    Digit = 5,
    Binary = 6,  // a byte of a binary-shift run
    Special = 8, // space, CR, comma or full stop whose mode depends on its neighbours
    Fnc1 = 9,    // FLG(0), the GS1 separator
};

// One element of the code sequence.
struct Code {
    quint8 mode;  // a Mode
    quint8 value; // the code in its mode; the byte for Binary; the special's index for Special
};

// ECI 26: the bytes that follow are UTF-8.
constexpr int Utf8Eci = 26;
constexpr int NoEci = -1;
// An ECI designator FLG(n) carries its number in 1 to 6 decimal digits.
constexpr int MaxEci = 999999;

// The high-level bit stream of data: character-mode codes, latches, shifts and binary-shift
// runs, greedy with one element of look-ahead, starting in Upper mode. An eci of 0 to MaxEci
// opens the stream with that ECI designator; an eci above MaxEci gives an empty stream and a
// warning.
LINVAR_AUTOTEST_EXPORT BitVector highLevelEncode(const QByteArray &data, int eci = NoEci);

// The same for GS1 element strings: FLG(0) first, and FLG(0) for every GS (0x1D) byte.
LINVAR_AUTOTEST_EXPORT BitVector highLevelEncodeGs1(const QByteArray &elementString);

// The shortest stream over every mode, latch, shift and binary-shift run (optimal.cpp); eci
// and the GS1 form as for highLevelEncode and highLevelEncodeGs1.
LINVAR_AUTOTEST_EXPORT BitVector optimalHighLevelEncode(const QByteArray &data, int eci = NoEci);
LINVAR_AUTOTEST_EXPORT BitVector optimalHighLevelEncodeGs1(const QByteArray &elementString);

// The greedy encoder's tables, for the optimal one (and the tests' reference search).
LINVAR_AUTOTEST_EXPORT int characterCode(quint8 byte, int mode); // code of a byte in a character mode, or -1
LINVAR_AUTOTEST_EXPORT int pairCode(char first, char second);    // Punct code of a two-byte sequence, or -1
LINVAR_AUTOTEST_EXPORT int latchBits(int fromMode, int toMode); // bits of the latches between character modes
int emitLatches(int fromMode, int toMode, StreamBits &out);     // returns toMode
LINVAR_AUTOTEST_EXPORT int modeShiftCode(int fromMode, int toMode); // -1 where there is no such shift
LINVAR_AUTOTEST_EXPORT int codeWidth(int mode);                     // bits of a code in a mode
void emitStreamStart(int eci, bool gs1, StreamBits &out);           // ECI designator and FLG(0) from Upper
void emitFlagZero(int mode, StreamBits &out); // FLG(0) from a character mode, which stays

} // namespace Aztec
} // namespace Linvar

#endif
