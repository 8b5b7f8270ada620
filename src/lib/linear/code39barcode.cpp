// SPDX-License-Identifier: BSD-3-Clause
#include "code39barcode.h"
#include "barcodeutil.h"
#include "content_p.h"
#include "linearsymbol_p.h"

#include <QVarLengthArray>

#include <array>

namespace Linvar {

namespace {

// Element patterns of the Code 39 standard, bar first, '1' for a wide element.
struct Code39Character {
    char character;
    const char *pattern;
};

constexpr Code39Character Code39Table[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};

constexpr const char *StartStopPattern = "010010100";

// The modules of one pattern, leftmost in the highest bit, 1 for a bar: a narrow element is
// one module and a wide one two, bars and spaces alternating from a bar.
struct CharacterModules {
    quint16 bits = 0;
    quint8 count = 0; // 0: the character has no pattern
};

CharacterModules modulesOf(const char *pattern)
{
    CharacterModules modules;
    const QList<bool> elements = BarCodeUtil::barSequence(pattern);
    for (int k = 0; k < elements.size(); ++k) {
        const int bar = k % 2 == 0 ? 1 : 0;
        for (int width = elements.at(k) ? 2 : 1; width > 0; --width) {
            modules.bits = quint16(modules.bits << 1 | bar);
            ++modules.count;
        }
    }
    return modules;
}

// The modules of every character code below 128 after upper-casing, built once from the table.
const std::array<CharacterModules, 128> &modulesByCode()
{
    static const std::array<CharacterModules, 128> table = [] {
        std::array<CharacterModules, 128> modules{};
        for (const Code39Character &entry : Code39Table)
            modules[size_t(entry.character)] = modulesOf(entry.pattern);
        return modules;
    }();
    return table;
}

constexpr int MaxLength = 100000; // characters of content
// 13 modules for every character and for the start, 12 for the stop.
static_assert(13 * (MaxLength + 1) + 12 + 2 * LinearSymbol::QuietZone <= LinearSymbol::MaxModules,
              "the longest content fits the widest linear symbol");

using Codes = QVarLengthArray<quint8, 64>;

// The content's characters as codes of the table, upper-cased, into codes; returns the index
// of the first character without a pattern, or -1 when every character has one. Upper-casing
// is arithmetic below 128 and Qt's mapping above, where it can still reach the table (the
// dotless i becomes I).
int characterCodes(const QString &text, Codes *codes)
{
    const std::array<CharacterModules, 128> &table = modulesByCode();
    codes->reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char16_t code = c.unicode();
        if (code >= 'a' && code <= 'z')
            code = char16_t(code - 'a' + 'A');
        else if (code >= 128)
            code = c.toUpper().unicode();
        if (code >= 128 || !table[code].count)
            return i;
        codes->append(quint8(code));
    }
    return -1;
}

// Start, every character, stop, with a narrow space between characters, painted.
QImage paintModules(const Codes &codes, const LinearSymbol::Frame &frame, QRgb bar, QRgb space)
{
    static const CharacterModules startStop = modulesOf(StartStopPattern);
    const std::array<CharacterModules, 128> &table = modulesByCode();
    int width = 2 * startStop.count + 1;
    for (const quint8 code : codes)
        width += table[code].count + 1;
    LinearSymbol::Row row(width, frame, bar, space);
    row.append(quint32(startStop.bits) << 1, startStop.count + 1);
    for (const quint8 code : codes)
        row.append(quint32(table[code].bits) << 1, table[code].count + 1);
    row.append(startStop.bits, startStop.count);
    return row.finish();
}

} // namespace

Code39Barcode::Code39Barcode()
    : AbstractBarcode(DimensionsOneD)
{
    setDefaultQuietZone(QMargins(LinearSymbol::QuietZone, 0, LinearSymbol::QuietZone, 0));
}

Code39Barcode::~Code39Barcode() = default;

QImage Code39Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const Content content(*this);
    if (LinearSymbol::length(content) > MaxLength) {
        setErrorString(LinearSymbol::tooLong("Code 39", content, MaxLength));
        return QImage();
    }
    // Text, or bytes read as Latin-1: one character per byte, so indexes name bytes too.
    Codes codes;
    const int refused = characterCodes(content.text(), &codes);
    if (refused >= 0) {
        setErrorString(LinearSymbol::cannotEncode("Code 39", content, refused));
        return QImage();
    }
    // The text as encoded: upper case.
    QString encoded;
    encoded.reserve(codes.size());
    for (const quint8 code : codes)
        encoded += QLatin1Char(char(code));
    // Printed with its start and stop, as '*'.
    return LinearSymbol::withText(this, QLatin1Char('*') + encoded + QLatin1Char('*'),
                                  paintModules(codes, AbstractBarcodePrivate::frame(this),
                                               foregroundColor().rgba(), backgroundColor().rgba()));
}

} // namespace Linvar
