#include "code128barcode.h"
#include "linearsymbol_p.h"
#include "logging.h"

#include <QVarLengthArray>

namespace Linvar {

namespace {

// Symbol character patterns of the Code 128 standard (ISO/IEC 15417) by symbol value, the
// leftmost of the 11 modules in bit 10, 1 for a bar.
constexpr quint16 Patterns[] = {
    0b11011001100, 0b11001101100, 0b11001100110, 0b10010011000, 0b10010001100, 0b10001001100, // 0
    0b10011001000, 0b10011000100, 0b10001100100, 0b11001001000, 0b11001000100, 0b11000100100, // 6
    0b10110011100, 0b10011011100, 0b10011001110, 0b10111001100, 0b10011101100, 0b10011100110, // 12
    0b11001110010, 0b11001011100, 0b11001001110, 0b11011100100, 0b11001110100, 0b11101101110, // 18
    0b11101001100, 0b11100101100, 0b11100100110, 0b11101100100, 0b11100110100, 0b11100110010, // 24
    0b11011011000, 0b11011000110, 0b11000110110, 0b10100011000, 0b10001011000, 0b10001000110, // 30
    0b10110001000, 0b10001101000, 0b10001100010, 0b11010001000, 0b11000101000, 0b11000100010, // 36
    0b10110111000, 0b10110001110, 0b10001101110, 0b10111011000, 0b10111000110, 0b10001110110, // 42
    0b11101110110, 0b11010001110, 0b11000101110, 0b11011101000, 0b11011100010, 0b11011101110, // 48
    0b11101011000, 0b11101000110, 0b11100010110, 0b11101101000, 0b11101100010, 0b11100011010, // 54
    0b11101111010, 0b11001000010, 0b11110001010, 0b10100110000, 0b10100001100, 0b10010110000, // 60
    0b10010000110, 0b10000101100, 0b10000100110, 0b10110010000, 0b10110000100, 0b10011010000, // 66
    0b10011000010, 0b10000110100, 0b10000110010, 0b11000010010, 0b11001010000, 0b11110111010, // 72
    0b11000010100, 0b10001111010, 0b10100111100, 0b10010111100, 0b10010011110, 0b10111100100, // 78
    0b10011110100, 0b10011110010, 0b11110100100, 0b11110010100, 0b11110010010, 0b11011011110, // 84
    0b11011110110, 0b11110110110, 0b10101111000, 0b10100011110, 0b10001011110, 0b10111101000, // 90
    0b10111100010, 0b11110101000, 0b11110100010, 0b10111011110, 0b10111101110, 0b11101011110, // 96
    0b11110101110, 0b11010000100, 0b11010010000, 0b11010011100,                               // 102
};
static_assert(sizeof(Patterns) / sizeof(Patterns[0]) == 106, "one pattern per symbol value");

constexpr int PatternModules = 11;
// The stop character with its final two-module bar.
constexpr int StopPattern = 0b1100011101011;
constexpr int StopModules = 13;

// Symbol values besides data values.
enum Symbol : int {
    NoSymbol = -1,
    Shift = 98,
    CodeC = 99,
    CodeB = 100,
    CodeA = 101,
    StartA = 103,
    StartB = 104,
    StartC = 105,
};

enum class CodeSet { None, A, B, C };

// What the code-set decision yields for one position: the set its character is encoded in and
// the start or switch symbol to emit first, if any.
struct Decision {
    CodeSet codeSet;
    Symbol symbol;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The code set for the character at p, coming from the set current. Bytes compare as signed
// 8-bit values, so bytes 128 to 255 count as control characters here.
Decision decide(const QByteArray &s, int p, CodeSet current)
{
    const int length = s.size();
    int digits = 0;
    while (p + digits < length && isDigit(s.at(p + digits)))
        ++digits;

    if (current == CodeSet::C && digits >= 2)
        return {CodeSet::C, NoSymbol};
    if (digits >= 6 || (digits >= 4 && (p == 0 || p + digits == length))
        || (digits == 2 && length == 2))
        return {CodeSet::C, current == CodeSet::None ? StartC : CodeC};

    const qint8 c = qint8(s.at(p));
    if (current == CodeSet::A && c <= 95)
        return {CodeSet::A, NoSymbol};
    if (current == CodeSet::B && c > 31)
        return {CodeSet::B, NoSymbol};

    // How far code set A, and code set B, could go on after this character without a switch.
    int a = 0;
    while (p + 1 + a < length && qint8(s.at(p + 1 + a)) <= 95)
        ++a;
    int b = 0;
    while (p + 1 + b < length && qint8(s.at(p + 1 + b)) > 31)
        ++b;

    switch (current) {
    case CodeSet::A: // c is 96 to 127
        return {CodeSet::B, b >= a ? CodeB : Shift};
    case CodeSet::B: // c is below 32
        return {CodeSet::A, b < a ? CodeA : Shift};
    case CodeSet::C:
        if (c < 32)
            return {CodeSet::A, CodeA};
        if (c > 95)
            return {CodeSet::B, CodeB};
        return b >= a ? Decision{CodeSet::B, CodeB} : Decision{CodeSet::A, CodeA};
    case CodeSet::None:
        break;
    }
    if (c < 32)
        return {CodeSet::A, StartA};
    if (c > 95)
        return {CodeSet::B, StartB};
    return b >= a ? Decision{CodeSet::B, StartB} : Decision{CodeSet::A, StartA};
}

// The data value of the character (code sets A and B) or digit pair (C) at p.
int dataValue(const QByteArray &s, int p, CodeSet codeSet)
{
    const int c = quint8(s.at(p));
    switch (codeSet) {
    case CodeSet::C:
        return 10 * (c - '0') + (s.at(p + 1) - '0');
    case CodeSet::A:
        return c < 32 ? c + 64 : c - 32;
    case CodeSet::B:
    case CodeSet::None:
        break;
    }
    return c - 32;
}

// One symbol of the sequence, with the label of its debug line.
struct SymbolCharacter {
    const char *kind;
    int value; // 0 to 105
};

// Room for the symbols of short content without a heap allocation.
using Symbols = QVarLengthArray<SymbolCharacter, 128>;

// The start, switch and data symbols for s (not empty), as the code-set decision picks them.
Symbols symbolSequence(const QByteArray &s)
{
    Symbols symbols;
    // Byte 0 decides the start symbol even when the loop below drops it.
    const Decision first = decide(s, 0, CodeSet::None);
    symbols.append({"start symbol:", first.symbol});
    CodeSet current = first.codeSet;

    int p = 0;
    while (p < s.size()) {
        if (quint8(s.at(p)) >= 128) {
            ++p;
            continue;
        }
        const Decision decision = decide(s, p, current);
        if (decision.symbol != NoSymbol)
            symbols.append({"op symbol:", decision.symbol});
        symbols.append({"data symbol:", dataValue(s, p, decision.codeSet)});
        if (decision.symbol != Shift)
            current = decision.codeSet;
        p += current == CodeSet::C ? 2 : 1;
    }
    return symbols;
}

// The start value plus every later symbol's value times its position after the start; the
// check symbol is this modulo 103. 64 bits wide, since 32 bits wrap after about 9000 symbols.
quint64 weightedSum(const Symbols &symbols)
{
    quint64 sum = quint64(symbols.at(0).value);
    for (int i = 1; i < symbols.size(); ++i)
        sum += quint64(symbols.at(i).value) * quint64(i);
    return sum;
}

// The patterns of symbols, then the check symbol and the stop pattern.
BitVector moduleSequence(const Symbols &symbols, quint64 sum)
{
    BitVector modules;
    modules.reserve(PatternModules * (symbols.size() + 1) + StopModules);
    for (const SymbolCharacter &symbol : symbols) {
        qCDebug(Log) << symbol.kind << symbol.value << Patterns[symbol.value];
        modules.appendMSB(Patterns[symbol.value], PatternModules);
    }
    const int check = int(sum % 103);
    qCDebug(Log) << "checksum:" << sum << Patterns[check];
    modules.appendMSB(Patterns[check], PatternModules);
    modules.appendMSB(StopPattern, StopModules);
    return modules;
}

} // namespace

Code128Barcode::Code128Barcode()
    : AbstractBarcode(DimensionsOneD)
{
}

Code128Barcode::~Code128Barcode() = default;

BitVector Code128Barcode::encode(const QByteArray &data) const
{
    if (data.isEmpty())
        return BitVector();
    const Symbols symbols = symbolSequence(data);
    return moduleSequence(symbols, weightedSum(symbols));
}

QImage Code128Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const QByteArray bytes = data().isEmpty() ? byteArrayData() : data().toLatin1();
    // Bars are opaque whatever the foreground's alpha; the background keeps its alpha.
    return LinearSymbol::paint(encode(bytes), foregroundColor().rgb(), backgroundColor().rgba());
}

} // namespace Linvar
