#include "code39barcode.h"
#include "barcodeutil.h"
#include "linearsymbol_p.h"

namespace Linvar {

namespace {

// Element patterns of the Code 39 standard, bar first, '1' for a wide element.
struct Code39Character {
    char character;
    const char *pattern;
};

constexpr Code39Character Code39Table[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};

constexpr const char *StartStopPattern = "010010100";

const char *patternFor(QChar c)
{
    const char16_t upper = c.toUpper().unicode();
    for (const Code39Character &entry : Code39Table) {
        if (char16_t(entry.character) == upper)
            return entry.pattern;
    }
    return nullptr;
}

// The content's elements, true for wide; bars and spaces alternate, starting with a bar.
QList<bool> elementSequence(const QString &text)
{
    QList<bool> elements = BarCodeUtil::barSequence(StartStopPattern);
    elements.append(false);
    for (QChar c : text) {
        if (const char *pattern = patternFor(c)) {
            elements.append(BarCodeUtil::barSequence(pattern));
            elements.append(false);
        }
    }
    elements.append(BarCodeUtil::barSequence(StartStopPattern));
    return elements;
}

// Elements to modules: a narrow element is one module, a wide one two; even elements are bars.
QList<bool> moduleSequence(const QList<bool> &elements)
{
    QList<bool> modules;
    for (int k = 0; k < elements.size(); ++k) {
        const bool bar = k % 2 == 0;
        modules.append(bar);
        if (elements.at(k))
            modules.append(bar);
    }
    return modules;
}

} // namespace

Code39Barcode::Code39Barcode()
    : AbstractBarcode(DimensionsOneD)
{
}

Code39Barcode::~Code39Barcode() = default;

QImage Code39Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const QString text = LinearSymbol::contentText(*this);
    return LinearSymbol::paint(moduleSequence(elementSequence(text)), foregroundColor().rgba(),
                               backgroundColor().rgba());
}

} // namespace Linvar
