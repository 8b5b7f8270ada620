#include "code93barcode.h"
#include "barcodeutil.h"
#include "bitvector.h"
#include "linearsymbol_p.h"

#include <QVarLengthArray>

#include <array>

namespace Linvar {

namespace {

// Module patterns of the Code 93 standard by symbol ID, '1' for a bar module. IDs 43 to 46 are
// the shifts ($), (%), (/) and (+).
constexpr const char *Patterns[] = {
    "100010100", "101001000", "101000100", "101000010", "100101000", "100100100", // 0-5
    "100100010", "101010000", "100010010", "100001010", "110101000", "110100100", // 6-11
    "110100010", "110010100", "110010010", "110001010", "101101000", "101100100", // 12-17
    "101100010", "100110100", "100011010", "101011000", "101001100", "101000110", // 18-23
    "100101100", "100010110", "110110100", "110110010", "110101100", "110100110", // 24-29
    "110010110", "110011010", "101101100", "101100110", "100110110", "100111010", // 30-35
    "100101110", "111010100", "111010010", "111001010", "101101110", "101110110", // 36-41
    "110101110", "100100110", "111011010", "111010110", "100110010", "101011110", // 42-47
};

constexpr int IdCount = int(sizeof(Patterns) / sizeof(Patterns[0]));
constexpr int StartStop = 47;
constexpr int ShiftDollar = 43;
constexpr int ShiftPercent = 44;
constexpr int ShiftSlash = 45;
constexpr int ShiftPlus = 46;

// Room for the IDs of short content without a heap allocation.
using Ids = QVarLengthArray<int, 128>;

// Appends the one or two IDs of character code c (0 to 127) from the standard's full-ASCII table.
void appendFullAscii(Ids &ids, int c)
{
    const auto shifted = [&ids](int shift, int id) {
        ids.append(shift);
        ids.append(id);
    };
    if (c == 0)
        shifted(ShiftPercent, 30); // %U
    else if (c <= 26)
        shifted(ShiftDollar, c + 9); // $A to $Z
    else if (c <= 31)
        shifted(ShiftPercent, c - 17); // %A to %E
    else if (c == ' ')
        ids.append(38);
    else if (c == '$')
        ids.append(39);
    else if (c == '%')
        ids.append(42);
    else if (c == ',')
        shifted(ShiftSlash, 21); // /L
    else if (c <= '*')
        shifted(ShiftSlash, c - 23); // /A to /C and /F to /J
    else if (c == '+')
        ids.append(41);
    else if (c == '-')
        ids.append(36);
    else if (c == '.')
        ids.append(37);
    else if (c == '/')
        ids.append(40);
    else if (c <= '9')
        ids.append(c - '0');
    else if (c == ':')
        shifted(ShiftSlash, 35); // /Z
    else if (c <= '?')
        shifted(ShiftPercent, c - 44); // %F to %J
    else if (c == '@')
        shifted(ShiftPercent, 31); // %V
    else if (c <= 'Z')
        ids.append(c - 55);
    else if (c <= '_')
        shifted(ShiftPercent, c - 71); // %K to %O
    else if (c == '`')
        shifted(ShiftPercent, 32); // %W
    else if (c <= 'z')
        shifted(ShiftPlus, c - 87); // +A to +Z
    else
        shifted(ShiftPercent, c - 98); // %P to %T, DEL being %T
}

// The data IDs of text; characters above 127 have none.
Ids idSequence(const QString &text)
{
    Ids ids;
    for (const QChar c : text) {
        if (c.unicode() <= 127)
            appendFullAscii(ids, c.unicode());
    }
    return ids;
}

// The weighted sum of ids modulo 47, the last ID weighing 1 and the weights restarting after
// maxWeight. Reduced as it goes so that no length can overflow it.
int checkCharacter(const Ids &ids, int maxWeight)
{
    int sum = 0;
    const int n = ids.size();
    // Counted down rather than divided out per ID.
    int weight = n > 0 ? (n - 1) % maxWeight + 1 : 0;
    for (int i = 0; i < n; ++i) {
        sum = (sum + ids[i] * weight) % 47;
        weight = weight == 1 ? maxWeight : weight - 1;
    }
    return sum;
}

// Appends C (weights up to 20) and K (weights up to 15, over the IDs and C).
void appendCheckCharacters(Ids &ids)
{
    ids.append(checkCharacter(ids, 20));
    ids.append(checkCharacter(ids, 15));
}

// The nine modules of each ID, leftmost in the highest bit, 1 for a bar.
using ModuleTable = std::array<quint16, IdCount>;

// Start, the IDs, stop and the termination bar.
BitVector moduleSequence(const Ids &ids, const ModuleTable &modulesById)
{
    constexpr int PatternModules = 9;
    BitVector modules;
    modules.reserve(PatternModules * (ids.size() + 2) + 1);
    modules.appendMSB(modulesById[StartStop], PatternModules);
    for (const int id : ids)
        modules.appendMSB(modulesById[size_t(id)], PatternModules);
    modules.appendMSB(modulesById[StartStop], PatternModules);
    modules.appendBit(true); // termination bar
    return modules;
}

} // namespace

Code93Barcode::Code93Barcode()
    : AbstractBarcode(DimensionsOneD)
{
}

Code93Barcode::~Code93Barcode() = default;

QList<bool> Code93Barcode::sequenceForID(int id)
{
    if (uint(id) >= uint(IdCount)) {
        qWarning("Code93Barcode::sequenceForID called with unknown ID");
        return {};
    }
    return BarCodeUtil::barSequence(Patterns[id]);
}

QImage Code93Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    // The modules of every ID, leftmost in the highest bit, built once.
    static const ModuleTable modulesById = [] {
        ModuleTable modules{};
        for (int id = 0; id < IdCount; ++id) {
            for (const bool bar : sequenceForID(id))
                modules[size_t(id)] = quint16(modules[size_t(id)] << 1 | (bar ? 1 : 0));
        }
        return modules;
    }();

    const QString text = LinearSymbol::contentText(*this);
    Ids ids = idSequence(text);
    appendCheckCharacters(ids);
    return LinearSymbol::paint(moduleSequence(ids, modulesById), foregroundColor().rgba(),
                               backgroundColor().rgba());
}

} // namespace Linvar
