// SPDX-License-Identifier: BSD-3-Clause
#include "code93barcode.h"
#include "barcodeutil.h"
#include "content_p.h"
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

// The characters of IDs 0 to 42, in ID order; 43 to 46 are the shifts.
constexpr char Characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr char Shifts[] = "$%/+";
static_assert(sizeof(Characters) - 1 + sizeof(Shifts) - 1 + 1 == IdCount, "43 characters, 4 shifts, start/stop");

// The full-ASCII table of the Code 93 standard: for every code from 0 to 127 its one
// character, or a shift ($, %, / or +) and a character.
constexpr const char *FullAscii[] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O", // 0
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E", // 16
    " ",  "/A", "/B", "/C", "$",  "%",  "/F", "/G", "/H", "/I", "/J", "+",  "/L", "-",  ".",  "/",  // 32
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J", // 48
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",  // 64
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O", // 80
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O", // 96
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T", // 112
};
static_assert(sizeof(FullAscii) / sizeof(FullAscii[0]) == 128, "one row per ASCII code");

constexpr int indexIn(const char *characters, char c)
{
    for (int i = 0; characters[i]; ++i) {
        if (characters[i] == c)
            return i;
    }
    return -1;
}

// The one or two IDs of a code, the second -1 for one; a two-character row is a shift and a
// character.
struct Expansion {
    int first = -1;
    int second = -1;
};

constexpr Expansion expansionOf(const char *row)
{
    if (row[1] == '\0')
        return {indexIn(Characters, row[0]), -1};
    return {int(sizeof(Characters) - 1) + indexIn(Shifts, row[0]), indexIn(Characters, row[1])};
}

constexpr std::array<Expansion, 128> expansions()
{
    std::array<Expansion, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[size_t(c)] = expansionOf(FullAscii[c]);
    return table;
}

constexpr std::array<Expansion, 128> Expansions = expansions();

constexpr bool everyRowResolves()
{
    for (const Expansion &e : Expansions) {
        if (e.first < 0 || (e.second < 0 && e.first >= int(sizeof(Characters) - 1)))
            return false;
    }
    return true;
}
static_assert(everyRowResolves(), "every row names known characters, shifts only before one");

constexpr int MaxLength = 100000; // characters of content
// At most two IDs of nine modules a character; start, C, K, stop and the termination bar.
static_assert(18 * MaxLength + 4 * 9 + 1 + 2 * LinearSymbol::QuietZone <= LinearSymbol::MaxModules,
              "the longest content fits the widest linear symbol");

// Room for the IDs of short content without a heap allocation.
using Ids = QVarLengthArray<int, 128>;

// The data IDs of text into ids; returns the index of the first character above 127, which has
// none, or -1.
int idSequence(const QString &text, Ids *ids)
{
    ids->reserve(2 * text.size() + 2);
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 127)
            return i;
        const Expansion &e = Expansions[c];
        ids->append(e.first);
        if (e.second >= 0)
            ids->append(e.second);
    }
    return -1;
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

// Start, the IDs, stop and the termination bar, painted.
QImage paintModules(const Ids &ids, const ModuleTable &modulesById, const LinearSymbol::Frame &frame,
                    QRgb bar, QRgb space)
{
    constexpr int PatternModules = 9;
    LinearSymbol::Row row(PatternModules * (ids.size() + 2) + 1, frame, bar, space);
    row.append(modulesById[StartStop], PatternModules);
    for (const int id : ids)
        row.append(modulesById[size_t(id)], PatternModules);
    row.append(modulesById[StartStop], PatternModules);
    row.append(1, 1); // termination bar
    return row.finish();
}

} // namespace

Code93Barcode::Code93Barcode()
    : AbstractBarcode(DimensionsOneD)
{
    setDefaultQuietZone(QMargins(LinearSymbol::QuietZone, 0, LinearSymbol::QuietZone, 0));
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

    const Content content(*this);
    if (LinearSymbol::length(content) > MaxLength) {
        setErrorString(LinearSymbol::tooLong("Code 93", content, MaxLength));
        return QImage();
    }
    // Text, or bytes read as Latin-1: one character per byte, so indexes name bytes too.
    const QString text = content.text();
    Ids ids;
    const int refused = idSequence(text, &ids);
    if (refused >= 0) {
        setErrorString(LinearSymbol::cannotEncode("Code 93", content, refused));
        return QImage();
    }
    appendCheckCharacters(ids);
    return LinearSymbol::withText(this, text,
                                  paintModules(ids, modulesById, AbstractBarcodePrivate::frame(this),
                                               foregroundColor().rgba(), backgroundColor().rgba()));
}

} // namespace Linvar
