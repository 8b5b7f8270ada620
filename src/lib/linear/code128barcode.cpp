// SPDX-License-Identifier: BSD-3-Clause
#include "code128barcode.h"
#include "content_p.h"
#include "gs1_p.h"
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

constexpr int MaxLength = 60000; // bytes of data
// Start and check, and for every byte at most three symbols (a latch or FNC4 and Shift, then
// the data), then the stop.
static_assert(PatternModules * (3 * MaxLength + 2) + StopModules + 2 * LinearSymbol::QuietZone <= LinearSymbol::MaxModules,
              "the longest content fits the widest linear symbol");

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
    // FNC4 is the value that names the code set itself: the next data character is its own
    // value plus 128.
    Fnc4InA = 101,
    Fnc4InB = 100,
    Fnc1 = 102, // the same value in every code set
};

enum class CodeSet { None, A, B, C };

// What the code-set decision yields for one position: the set its character is encoded in and
// the start or switch symbol to emit first, if any.
struct Decision {
    CodeSet codeSet;
    Symbol symbol;
};

// The content's bytes, wherever they are kept: in a QByteArray, or Latin-1 text copied to the
// stack.
class Bytes
{
public:
    Bytes(const char *data, int size)
        : m_data(data)
        , m_size(size)
    {
    }
    explicit Bytes(const QByteArray &bytes)
        : Bytes(bytes.constData(), bytes.size())
    {
    }
    int size() const { return m_size; }
    char at(int i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_data[i];
    }

private:
    const char *m_data;
    int m_size;
};

// A byte from 128 up is sent as FNC4 and its low seven bits, so that is the character the
// code sets are chosen for.
int sevenBits(char c)
{
    return quint8(c) & 0x7f;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool fitsA(char c)
{
    return sevenBits(c) <= 95;
}

bool fitsB(char c)
{
    return sevenBits(c) > 31;
}

// The length of the run of bytes with a property from a position on. The encoder asks at
// positions that never move back, and the end of the last run found is kept, so every byte is
// looked at about once per property and a whole symbol takes linear time. The property is a
// template argument so that the scan inlines it.
template<bool (*holds)(char)>
class RunLength
{
public:
    explicit RunLength(const Bytes &s)
        : m_s(s)
    {
    }

    int from(int p)
    {
        Q_ASSERT(p >= m_asked);
        m_asked = p;
        // Every byte from a position before p up to m_end holds the property.
        if (m_end <= p) {
            m_end = p;
            while (m_end < m_s.size() && holds(m_s.at(m_end)))
                ++m_end;
        }
        return m_end - p;
    }

private:
    const Bytes m_s;
    int m_asked = 0;
    int m_end = 0;
};

// The runs the code-set decision looks ahead at.
struct Runs {
    explicit Runs(const Bytes &s)
        : digits(s)
        , a(s)
        , b(s)
    {
    }
    RunLength<isDigit> digits; // ASCII digits, for code set C
    RunLength<fitsA> a;        // what code set A can take
    RunLength<fitsB> b;        // what code set B can take
};

// The code set for the character at p, coming from the set current.
Decision decide(const Bytes &s, int p, CodeSet current, Runs &runs)
{
    const int length = s.size();
    const int digits = runs.digits.from(p);

    if (current == CodeSet::C && digits >= 2)
        return {CodeSet::C, NoSymbol};
    if (digits >= 6 || (digits >= 4 && (p == 0 || p + digits == length)) || (digits == 2 && length == 2))
        return {CodeSet::C, current == CodeSet::None ? StartC : CodeC};

    const int c = sevenBits(s.at(p));
    if (current == CodeSet::A && c <= 95)
        return {CodeSet::A, NoSymbol};
    if (current == CodeSet::B && c > 31)
        return {CodeSet::B, NoSymbol};

    // How far code set A, and code set B, could go on after this character without a switch.
    const int a = p + 1 < length ? runs.a.from(p + 1) : 0;
    const int b = p + 1 < length ? runs.b.from(p + 1) : 0;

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

// The data value of the character (code sets A and B, its low seven bits) or digit pair (C) at p.
int dataValue(const Bytes &s, int p, CodeSet codeSet)
{
    const int c = sevenBits(s.at(p));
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

// The start, switch, FNC4 and data symbols for s (not empty), as the code-set decision picks
// them. For GS1 (s an element string) FNC1 follows the start and stands for each GS byte, in
// whatever code set is current.
Symbols symbolSequence(const Bytes &s, bool gs1 = false)
{
    Symbols symbols;
    symbols.reserve(s.size() + 2);
    Runs runs(s);
    const Decision first = decide(s, 0, CodeSet::None, runs);
    symbols.append({"start symbol:", first.symbol});
    if (gs1)
        symbols.append({"op symbol:", Fnc1});
    CodeSet current = first.codeSet;

    int p = 0;
    while (p < s.size()) {
        if (gs1 && s.at(p) == Gs1::Separator) {
            symbols.append({"op symbol:", Fnc1});
            ++p;
            continue;
        }
        const Decision decision = decide(s, p, current, runs);
        const bool extended = quint8(s.at(p)) >= 128;
        // FNC4 belongs to the data character, so it comes after a latch but before a Shift,
        // which takes the one symbol after it into the other set.
        if (decision.symbol == Shift) {
            if (extended)
                symbols.append({"op symbol:", current == CodeSet::A ? Fnc4InA : Fnc4InB});
            symbols.append({"op symbol:", Shift});
        } else {
            if (decision.symbol != NoSymbol)
                symbols.append({"op symbol:", decision.symbol});
            if (extended)
                symbols.append({"op symbol:", decision.codeSet == CodeSet::A ? Fnc4InA : Fnc4InB});
        }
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

// The modules of moduleSequence painted straight into the cache image; the debug lines come
// from moduleSequence itself when they are on, the one check paid once a symbol.
QImage paintModules(const Symbols &symbols, const LinearSymbol::Frame &frame, QRgb bar, QRgb space)
{
    const quint64 sum = weightedSum(symbols);
    if (Log().isDebugEnabled())
        return LinearSymbol::paint(moduleSequence(symbols, sum), frame, bar, space);
    LinearSymbol::Row row(PatternModules * (symbols.size() + 1) + StopModules, frame, bar, space);
    for (const SymbolCharacter &symbol : symbols)
        row.append(Patterns[symbol.value], PatternModules);
    row.append(Patterns[sum % 103], PatternModules);
    row.append(StopPattern, StopModules);
    return row.finish();
}

} // namespace

Code128Barcode::Code128Barcode()
    : AbstractBarcode(DimensionsOneD)
{
    setDefaultQuietZone(QMargins(LinearSymbol::QuietZone, 0, LinearSymbol::QuietZone, 0));
    setGs1Supported();
}

Code128Barcode::~Code128Barcode() = default;

BitVector Code128Barcode::encode(const QByteArray &data) const
{
    if (data.isEmpty() || data.size() > MaxLength)
        return BitVector();
    const Symbols symbols = symbolSequence(Bytes(data));
    return moduleSequence(symbols, weightedSum(symbols));
}

QImage Code128Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const Content content(*this);
    if (isGs1()) {
        // The written form is longer than the element string, by two parentheses an element at
        // most; both are held to the length cap, the first before any parsing.
        if (LinearSymbol::length(content) > 3 * MaxLength) {
            setErrorString(LinearSymbol::tooLong("Code 128", content, 3 * MaxLength));
            return QImage();
        }
        const Gs1::Parsed parsed = Gs1::parse(content.text());
        if (!parsed.error.isEmpty()) {
            setErrorString(parsed.error);
            return QImage();
        }
        if (parsed.elementString.size() > MaxLength) {
            setErrorString(QStringLiteral("The GS1 element string of %1 characters is longer than the %2 "
                                          "Code 128 accepts.")
                               .arg(parsed.elementString.size())
                               .arg(MaxLength));
            return QImage();
        }
        // The text is the content as written, the element strings in their human-readable form.
        return LinearSymbol::withText(this, content.text(),
                                      paintModules(symbolSequence(Bytes(parsed.elementString), true),
                                                   AbstractBarcodePrivate::frame(this),
                                                   foregroundColor().rgb(), backgroundColor().rgba()));
    }
    if (LinearSymbol::length(content) > MaxLength) {
        setErrorString(LinearSymbol::tooLong("Code 128", content, MaxLength));
        return QImage();
    }
    // Text is checked and copied to Latin-1 in one pass, on the stack for labels of usual
    // length: a heap copy would cost a short symbol more than its encoding.
    const QString text = content.text();
    QVarLengthArray<char, 256> latin1;
    Bytes bytes(content.bytes());
    if (content.isText()) {
        latin1.resize(text.size());
        for (int i = 0; i < text.size(); ++i) {
            const ushort unit = text.at(i).unicode();
            if (unit > 0xff) {
                setErrorString(LinearSymbol::cannotEncode("Code 128", content, i));
                return QImage();
            }
            latin1[i] = char(unit);
        }
        bytes = Bytes(latin1.constData(), latin1.size());
    }
    // Bars are opaque whatever the foreground's alpha; the background keeps its alpha.
    return LinearSymbol::withText(this, text,
                                  paintModules(symbolSequence(bytes), AbstractBarcodePrivate::frame(this),
                                               foregroundColor().rgb(), backgroundColor().rgba()));
}

} // namespace Linvar
