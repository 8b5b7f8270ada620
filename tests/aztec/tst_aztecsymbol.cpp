// SPDX-License-Identifier: BSD-3-Clause
#include "aztecbarcode.h"
#include "checkwords_p.h"
#include "highlevel_p.h"
#include "placement_p.h"
#include "reedsolomon.h"
#include "stuffing_p.h"

#include <QSet>
#include <QTest>

#include <cstdlib>

using namespace Linvar;

namespace {

// Gives one '1' or '0' for each bit, in stream order, so a stream can be compared with a literal
// and a failed comparison prints the bits themselves.
QByteArray textOf(const BitVector &bits)
{
    QByteArray text;
    for (bool bit : bits)
        text += bit ? '1' : '0';
    return text;
}

// Gives a stream of exactly count false bits, or an empty one for a count of zero or less. The
// tests that use it check only the length of a result, so the value of the bits does not matter
// there.
BitVector zeros(int count)
{
    BitVector bits;
    for (int i = 0; i < count; ++i)
        bits.appendBit(false);
    return bits;
}

// The private steps that badArguments_giveEmptyResult calls.
enum BadCall { SymbolBits, ModeMessage, DataPositions };

} // namespace

// For QSet<QPoint>, which Qt 5 does not hash by itself.
uint qHash(const QPoint &p, uint seed = 0)
{
    // Equal points make equal pairs and so equal hashes, as QSet requires. The function stays
    // outside the unnamed namespace because QSet finds it by argument-dependent lookup, which
    // searches the global namespace of QPoint and would not look into an unnamed one.
    return qHash(qMakePair(p.x(), p.y()), seed);
}

// Checks the encoding steps one at a time against fixed numbers, without reading a symbol back. Qt
// Test runs each slot once for every row that the slot of the same name ending in _data adds, so
// the column names there must match the QFETCH names.
class TestAztecSymbol : public QObject
{
    Q_OBJECT

private slots:
    void sizeForStream_data()
    {
        QTest::addColumn<int>("streamBits");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("layers");
        // The rows sit on both sides of a limit. An upper case letter takes 5 bits, so 16 letters
        // make 80 bits, which compact 1 still takes, while 17 make 85 and need compact 2.
        QTest::newRow("1 bit") << 1 << true << 1;
        QTest::newRow("80 bits, 16 letters") << 80 << true << 1;
        QTest::newRow("85 bits, 17 letters") << 85 << true << 2;
        QTest::newRow("184") << 184 << true << 2;
        QTest::newRow("185") << 185 << true << 3;
        QTest::newRow("314") << 314 << true << 3;
        QTest::newRow("315") << 315 << true << 4;
        QTest::newRow("468") << 468 << true << 4;
        // 470 bits are past the 468 of compact 4. Full 1 to 3 hold at most 369, so the next size
        // is full 4, with the same layer count but another kind of symbol.
        QTest::newRow("470, 94 letters: full 4") << 470 << false << 4;
        QTest::newRow("15375, 3075 letters") << 15375 << false << 32;
        // A layer count of 0 is the answer for a stream that no size takes. The limit is 15375
        // bits, the 3075 letters of the row before.
        QTest::newRow("15376: too large") << 15376 << false << 0;
        QTest::newRow("15380, 3076 letters") << 15380 << false << 0;
    }
    void sizeForStream()
    {
        QFETCH(int, streamBits);
        QFETCH(bool, compact);
        QFETCH(int, layers);
        const Aztec::SymbolSize size = Aztec::sizeFor(streamBits);
        QCOMPARE(size.layerCount, layers);
        // Without layers there is no symbol, so the kind is left unchecked and the false in those
        // rows only fills the column.
        if (layers > 0)
            QCOMPARE(size.compact, compact);
    }

    // Every size with its side, capacity, code words and the longest stream it takes; a
    // stream one bit longer goes to the next size produced.
    void sizes_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("wordSize");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("longest");
        // The rows below are filled by position, so the order of these fields must stay as the
        // values are written.
        struct Row {
            bool compact;
            int layers, side, capacity, wordSize, words, longest;
        };
        // Capacity is (88 + 16 × layers) × layers for compact and (112 + 16 × layers) × layers for
        // full. Words are capacity divided by word size, rounded down: 104 / 6 gives 17 and leaves
        // 2 bits. The longest stream is the largest whole number below 77% of capacity: 104 gives
        // 80.08, so 80, while 7200 gives exactly 5544, so 5543.
        const Row rows[] = {
            {true, 1, 15, 104, 6, 17, 80},
            {true, 2, 19, 240, 6, 40, 184},
            {true, 3, 23, 408, 8, 51, 314},
            {true, 4, 27, 608, 8, 76, 468},
            {false, 1, 19, 128, 6, 21, 98},
            {false, 2, 23, 288, 6, 48, 221},
            {false, 3, 27, 480, 8, 60, 369},
            {false, 4, 31, 704, 8, 88, 542},
            {false, 5, 37, 960, 8, 120, 739},
            {false, 6, 41, 1248, 8, 156, 960},
            {false, 7, 45, 1568, 8, 196, 1207},
            {false, 8, 49, 1920, 8, 240, 1478},
            {false, 9, 53, 2304, 10, 230, 1774},
            {false, 10, 57, 2720, 10, 272, 2094},
            {false, 11, 61, 3168, 10, 316, 2439},
            {false, 12, 67, 3648, 10, 364, 2808},
            {false, 13, 71, 4160, 10, 416, 3203},
            {false, 14, 75, 4704, 10, 470, 3622},
            {false, 15, 79, 5280, 10, 528, 4065},
            {false, 16, 83, 5888, 10, 588, 4533},
            {false, 17, 87, 6528, 10, 652, 5026},
            {false, 18, 91, 7200, 10, 720, 5543},
            {false, 19, 95, 7904, 10, 790, 6086},
            {false, 20, 101, 8640, 10, 864, 6652},
            {false, 21, 105, 9408, 10, 940, 7244},
            {false, 22, 109, 10208, 10, 1020, 7860},
            {false, 23, 113, 11040, 12, 920, 8500},
            {false, 24, 117, 11904, 12, 992, 9166},
            {false, 25, 121, 12800, 12, 1066, 9855},
            {false, 26, 125, 13728, 12, 1144, 10570},
            {false, 27, 131, 14688, 12, 1224, 11309},
            {false, 28, 135, 15680, 12, 1306, 12073},
            {false, 29, 139, 16704, 12, 1392, 12862},
            {false, 30, 143, 17760, 12, 1480, 13675},
            {false, 31, 147, 18848, 12, 1570, 14512},
            {false, 32, 151, 19968, 12, 1664, 15375},
        };
        for (const Row &r : rows) {
            QTest::addRow("%s %d", r.compact ? "compact" : "full", r.layers)
                << r.compact << r.layers << r.side << r.capacity << r.wordSize << r.words << r.longest;
        }
    }
    void sizes()
    {
        QFETCH(bool, compact);
        QFETCH(int, layers);
        QFETCH(int, side);
        QFETCH(int, capacity);
        QFETCH(int, wordSize);
        QFETCH(int, words);
        QFETCH(int, longest);
        const Aztec::SymbolSize size{compact, layers};
        QCOMPARE(size.side(), side);
        QCOMPARE(size.capacity(), capacity);
        QCOMPARE(size.codeWordSize(), wordSize);
        QCOMPARE(size.wordCount(), words);

        // Full 1 to 3 have valid dimensions but are never chosen, since a compact size takes their
        // longest streams: 98 bits go to compact 2, 221 to compact 3 and 369 to compact 4.
        const bool produced = compact || layers >= 4;
        if (produced) {
            QCOMPARE(Aztec::sizeFor(longest).compact, compact);
            QCOMPARE(Aztec::sizeFor(longest).layerCount, layers);
            const Aztec::SymbolSize next = Aztec::sizeFor(longest + 1);
            // Either difference is enough. After compact 4 comes full 4, where only the kind
            // changes, and after full 32 comes the invalid size, where only the layer count
            // changes, to 0.
            QVERIFY(next.compact != compact || next.layerCount != layers);
        } else {
            QVERIFY(Aztec::sizeFor(longest).compact);
        }
    }

    // Leading zeros, the data words, then check words up to the capacity. The 7 check words
    // over GF(64) were worked out once by long division of the data words by
    // (x + α)(x + α²) … (x + α⁷), outside this library: 55, 45, 54, 55, 46, 21, 43.
    void symbolBitsHelloWorld()
    {
        // The 11 characters give 55 bits. The fifth word would begin with five zeros, so a 1 is
        // stuffed in to make 000001. The last word has only the bits 01 left and is filled up with
        // ones to 011111, which makes 10 words.
        const BitVector stuffed = Aztec::stuffBits(Aztec::highLevelEncode("HELLO WORLD"), 6);
        QCOMPARE(textOf(stuffed),
                 QByteArray("010010 011001 101011 011000 000001 111000 100001 001101 101001 011111")
                     .replace(' ', QByteArray()));
        // Compact 1 has room for 17 words of 6 bits, so 10 data words leave 7 check words. These
        // 102 bits fall 2 short of the capacity of 104, hence the two zeros in front.
        const BitVector bits = Aztec::symbolBits(Aztec::SymbolSize{true, 1}, stuffed);
        const QByteArray expected = "00" + textOf(stuffed) + "110111 101101 110110 110111 101110 010101 101011";
        QCOMPARE(textOf(bits), QByteArray(expected).replace(' ', QByteArray()));
    }

    // Arguments that describe no symbol give an empty result and say so.
    void badArguments_giveEmptyResult_data()
    {
        // The step travels as an int, a type QFETCH can read without registering the enum, so the
        // rows cast it.
        QTest::addColumn<int>("call");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("warning");
        // The texts must match the warnings letter for letter. The order of the arguments differs:
        // here the kind comes before the layer count, in the layer warning after it.
        const QString bitsWarning =
            QStringLiteral("Aztec data words do not fit the symbol: %1 bits for %2 %3");
        const QString modeWarning =
            QStringLiteral("Aztec mode message out of range: %1 data words for %2 %3");
        const QString layerWarning = QStringLiteral("Aztec layer count out of range: %1 %2");
        QTest::newRow("symbol bits, compact 0 layers")
            << int(SymbolBits) << true << 0 << 6 << bitsWarning.arg(6).arg("compact").arg(0);
        QTest::newRow("symbol bits, compact 5 layers")
            << int(SymbolBits) << true << 5 << 6 << bitsWarning.arg(6).arg("compact").arg(5);
        QTest::newRow("symbol bits, full 33 layers")
            << int(SymbolBits) << false << 33 << 12 << bitsWarning.arg(12).arg("full").arg(33);
        QTest::newRow("symbol bits, full -1 layers")
            << int(SymbolBits) << false << -1 << 12 << bitsWarning.arg(12).arg("full").arg(-1);
        // 7 bits are not a whole number of 6-bit words, so stuffing and padding must be done
        // before this step.
        QTest::newRow("symbol bits, partial word")
            << int(SymbolBits) << true << 1 << 7 << bitsWarning.arg(7).arg("compact").arg(1);
        // 17 words of 6 bits fill compact 1 completely. Data that fits the capacity is still
        // refused when no word is left for checking.
        QTest::newRow("symbol bits, no room for a check word")
            << int(SymbolBits) << true << 1 << 17 * 6 << bitsWarning.arg(102).arg("compact").arg(1);
        QTest::newRow("mode message, 0 words")
            << int(ModeMessage) << true << 1 << 0 << modeWarning.arg(0).arg("compact").arg(1);
        // The count is written less one, in 6 bits for compact and 11 for full. That ends at 64
        // and 2048 words, so 65 and 2049 are the first counts with no code.
        QTest::newRow("mode message, 65 compact words")
            << int(ModeMessage) << true << 4 << 65 << modeWarning.arg(65).arg("compact").arg(4);
        QTest::newRow("mode message, 2049 full words")
            << int(ModeMessage) << false << 32 << 2049 << modeWarning.arg(2049).arg("full").arg(32);
        QTest::newRow("mode message, full 0 layers")
            << int(ModeMessage) << false << 0 << 10 << modeWarning.arg(10).arg("full").arg(0);
        QTest::newRow("positions, compact 5 layers")
            << int(DataPositions) << true << 5 << 0 << layerWarning.arg(5).arg("compact");
        QTest::newRow("positions, full 0 layers")
            << int(DataPositions) << false << 0 << 0 << layerWarning.arg(0).arg("full");
        // By the capacity rule of the sizes table, a million layers would need far more than a
        // 32-bit int can hold, so the refusal has to rest on the layer count itself.
        QTest::newRow("positions, full 1000000 layers")
            << int(DataPositions) << false << 1000000 << 0 << layerWarning.arg(1000000).arg("full");
    }
    void badArguments_giveEmptyResult()
    {
        QFETCH(int, call);
        QFETCH(bool, compact);
        QFETCH(int, layers);
        QFETCH(int, count);
        QFETCH(QString, warning);
        const Aztec::SymbolSize size{compact, layers};
        // This must come before the call that warns. It also makes the warning compulsory: the
        // test fails if the expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        switch (call) {
        case SymbolBits:
            QCOMPARE(Aztec::symbolBits(size, zeros(count)).size(), 0);
            break;
        case ModeMessage:
            QCOMPARE(Aztec::modeMessage(size, count).size(), 0);
            break;
        // DataPositions lands here. It takes no count, so its rows carry 0 in that column.
        default:
            QCOMPARE(Aztec::dataPositions(compact, layers).size(), 0);
        }
    }

    void modeMessage_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("dataWords");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("length");
        // The message begins with layers less one, in 2 bits for compact and 5 for full, then
        // words less one. One layer and 10 words give 00 and 001001. Check bits fill the rest, up
        // to 28 or 40.
        QTest::newRow("HELLO WORLD") << true << 1 << 10 << QByteArray("0000100111000010001100011001") << 28;
        // One layer and one word are both written as 0, and the check words of all-zero data are
        // zero too.
        QTest::newRow("A: all zero") << true << 1 << 1 << QByteArray(28, '0') << 28;
        QTest::newRow("94 letters") << false << 4 << 59 << QByteArray("0001100000111010") << 40;
        QTest::newRow("compact 4, 64 words") << true << 4 << 64 << QByteArray("11111111") << 28;
        // 32 layers become 31, or 11111, and 1282 words become 1281, or 10100000001. Only these 16
        // bits are compared; the check bits after them count only towards the length.
        QTest::newRow("full 32, 1282 words") << false << 32 << 1282 << QByteArray("1111110100000001") << 40;
    }
    void modeMessage()
    {
        QFETCH(bool, compact);
        QFETCH(int, layers);
        QFETCH(int, dataWords);
        QFETCH(QByteArray, start);
        QFETCH(int, length);
        const QByteArray message = textOf(Aztec::modeMessage(Aztec::SymbolSize{compact, layers}, dataWords));
        QCOMPARE(message.size(), length);
        QCOMPARE(message.left(start.size()), start);
    }

    // 94 letters stuff to 59 words of 8 bits, the count the full mode message carries.
    void dataWordsOf94Letters()
    {
        const AztecBarcode aztec;
        const BitVector stream = aztec.aztecEncode(QByteArray(94, 'A'));
        QCOMPARE(stream.size(), 470);
        // 470 bits fill 58 words and 6 bits of another. The repeated 00010 never puts seven equal
        // bits at the start of a word, so nothing is stuffed and 2 bits of padding complete word
        // 59.
        QCOMPARE(aztec.bitStuffAndPad(stream, 8).size(), 59 * 8);
    }

    // The data positions of every size cover each module outside the core and off the
    // reference grid exactly once, and nothing else.
    void dataPositionsCoverLayers_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("layers");
        for (int layers = 1; layers <= 4; ++layers)
            QTest::addRow("compact %d", layers) << true << layers;
        for (int layers = 1; layers <= 32; ++layers)
            QTest::addRow("full %d", layers) << false << layers;
    }
    void dataPositionsCoverLayers()
    {
        QFETCH(bool, compact);
        QFETCH(int, layers);
        const Aztec::SymbolSize size{compact, layers};
        // Positions of every size lie in the frame of the largest symbol of its kind, 27 modules
        // wide for compact and 151 for full, so the centre stays at 13 or 75 and smaller symbols
        // begin at a margin.
        const int centre = compact ? 13 : 75;
        // Distance from the centre to the edge of the core, counted along the longer axis: an 11
        // by 11 square for compact and 15 by 15 for full, with the mode message on its outermost
        // ring.
        const int core = compact ? 5 : 7;
        // Half the symbol without its middle module. Compact 1 is 15 wide, so this is 7.
        const int reach = centre - size.margin();
        // Grid lines run through the centre and every 16 modules from it. The remainder is 0 for
        // negative multiples as well, so one test serves both sides.
        auto onGrid = [&](int k) { return !compact && k % 16 == 0; };

        const QVector<QPoint> positions = Aztec::dataPositions(compact, layers);
        QCOMPARE(positions.size(), size.capacity());
        QSet<QPoint> seen;
        for (const QPoint &p : positions) {
            const int u = p.x() - centre;
            const int v = p.y() - centre;
            QVERIFY2(qMax(std::abs(u), std::abs(v)) > core, "inside the core");
            QVERIFY2(qMax(std::abs(u), std::abs(v)) <= reach, "outside the symbol");
            QVERIFY2(!onGrid(u) && !onGrid(v), "on the reference grid");
            QVERIFY2(!seen.contains(p), "placed twice");
            seen.insert(p);
        }
        // Counts the eligible modules by scanning the whole square, independently of the
        // placement. The positions are already known to be eligible and distinct, so equal counts
        // mean that none is missing. Compact 1 gives 15 × 15 − 11 × 11 = 104.
        int dataModules = 0;
        for (int v = -reach; v <= reach; ++v) {
            for (int u = -reach; u <= reach; ++u) {
                if (qMax(std::abs(u), std::abs(v)) > core && !onGrid(u) && !onGrid(v))
                    ++dataModules;
            }
        }
        QCOMPARE(seen.size(), dataModules);
    }

    // In full symbols the inner column steps over a grid line at distance 32 and 64.
    void innerColumnSkipsGrid_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        // Outer and inner are the distances of a layer's two columns from the centre. They
        // normally differ by 1. Layer 12 has 33 and 31 because 32 is a grid line, while the line
        // at 16 falls between layers 4 and 5 and splits neither.
        QTest::newRow("layer 1") << 1 << 9 << 8;
        QTest::newRow("layer 4") << 4 << 15 << 14;
        QTest::newRow("layer 5") << 5 << 18 << 17;
        QTest::newRow("layer 12") << 12 << 33 << 31;
        QTest::newRow("layer 27") << 27 << 65 << 63;
        QTest::newRow("layer 32") << 32 << 75 << 74;
    }
    void innerColumnSkipsGrid()
    {
        QFETCH(int, layer);
        QFETCH(int, outer);
        QFETCH(int, inner);
        // The outermost layer is placed first; its first pair is the top of the left side.
        const QVector<QPoint> positions = Aztec::dataPositions(false, layer);
        // The first pair shares the top row, outer module before inner. For layer 12 these are
        // (42, 42) and (44, 42), with the grid column 43 left out.
        QCOMPARE(positions.at(0), QPoint(75 - outer, 75 - outer));
        QCOMPARE(positions.at(1), QPoint(75 - inner, 75 - outer));
    }

    void modeMessagePositions_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("compact") << true;
        QTest::newRow("full") << false;
    }
    void modeMessagePositions()
    {
        QFETCH(bool, compact);
        const int centre = compact ? 13 : 75;
        const int ring = compact ? 5 : 7;
        const QVector<QPoint> positions = Aztec::modeMessagePositions(compact);
        // Each side carries 7 bits in compact and 10 in full, where the grid line takes the middle
        // module.
        QCOMPARE(positions.size(), compact ? 28 : 40);
        // The order starts on the top side, two modules right of the corner, and ends on the left
        // side, two below it. The bits are laid out in this order, so a change of start would turn
        // the message.
        QCOMPARE(positions.first(), QPoint(centre - ring + 2, centre - ring));
        QCOMPARE(positions.last(), QPoint(centre - ring, centre - ring + 2));

        // Begins with the fixed modules and then takes in each position as it is checked, so one
        // lookup catches both an overlap with them and a repeated position.
        QSet<QPoint> taken;
        for (const QPoint &p : Aztec::gridModules(compact))
            taken.insert(p);
        for (const QPoint &p : positions) {
            QCOMPARE(qMax(std::abs(p.x() - centre), std::abs(p.y() - centre)), ring);
            QVERIFY2(!taken.contains(p), "overlaps the finder, the marks or another bit");
            taken.insert(p);
        }
    }

    // The bits run out exactly at the last position.
    void symbolBitsFillCapacity()
    {
        // The sizes differ in what whole words leave over: 104 bits leave 2, 2304 bits in words of
        // 10 leave 4, and 19968 in words of 12 leave none. One data word is enough, since check
        // words take up the rest.
        for (const Aztec::SymbolSize size :
             {Aztec::SymbolSize{true, 1}, Aztec::SymbolSize{false, 9}, Aztec::SymbolSize{false, 32}}) {
            const BitVector bits = Aztec::symbolBits(size, zeros(size.codeWordSize()));
            QCOMPARE(bits.size(), size.capacity());
            QCOMPARE(bits.size(), Aztec::dataPositions(size.compact, size.layerCount).size());
        }
    }
};

// Runs the slots without creating an application object, so a test added here cannot rely on one,
// for instance for an event loop.
QTEST_APPLESS_MAIN(TestAztecSymbol)
#include "tst_aztecsymbol.moc"
