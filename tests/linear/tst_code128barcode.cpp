// SPDX-License-Identifier: BSD-3-Clause
#include <QtTest>

#include <memory>
#include <set>

#include "barcodefactory.h"
#include "bitvector.h"
#include "code128barcode.h"
#include "decoder.h"
#include "rowstrings.h"

using namespace Linvar;
using LinearTest::cacheImage;
using LinearTest::rowText;

namespace {

// Bar and space widths of the symbol characters 0 to 105, as the Code 128 standard lists them;
// written apart from the library's bit patterns so that module strings can be read back.
const char *const Code128Widths[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232",
};
// Kept out of the table because it has seven widths and 13 modules, where the other symbols have
// six widths and 11 modules.
const char StopWidths[] = "2331112";

// Widths to modules: bars and spaces alternate, starting with a bar.
QString modulesOf(const char *widths)
{
    QString modules;
    // Even positions are bars, odd ones spaces, up to the terminating zero: "212222" becomes 11 0
    // 11 00 11 00, which is 11 modules.
    for (int i = 0; widths[i]; ++i)
        modules += QString(widths[i] - '0', i % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0'));
    return modules;
}

// Writes bits in the same form as modulesOf, so that the two can be compared as strings.
QString text(const BitVector &bits)
{
    QString modules;
    for (const bool bit : bits)
        modules += bit ? QLatin1Char('1') : QLatin1Char('0');
    return modules;
}

// The symbol values (start to check) of an encoded symbol, after checking that it ends with
// the stop pattern. Empty with *error set when the modules are not a well-formed symbol.
QVector<int> symbolValues(const BitVector &bits, QString *error)
{
    const QString modules = text(bits);
    const QString stop = modulesOf(StopWidths);
    // What stands before the stop must divide into symbols of 11 modules. "12" has start, one pair
    // and check: 33 modules and 13 for the stop, 46 in total. An empty symbol fails here too, as
    // it has no stop.
    if (!modules.endsWith(stop) || (modules.size() - stop.size()) % 11 != 0) {
        *error = QStringLiteral("no stop pattern: ") + modules;
        return {};
    }
    QVector<int> values;
    for (int at = 0; at < modules.size() - stop.size(); at += 11) {
        const QString symbol = modules.mid(at, 11);
        // Searches the table from 0; reaching 106 means that no entry matched. A start symbol is
        // found like the others, as 103, 104 or 105.
        int value = 0;
        while (value < 106 && symbol != modulesOf(Code128Widths[value]))
            ++value;
        if (value == 106) {
            *error = QStringLiteral("unknown pattern ") + symbol;
            return {};
        }
        values.append(value);
    }
    return values;
}

// The contents of the round trip: between them they use every code set, every switch, and
// every symbol value from 0 to 105 (the test coversEverySymbolValue holds them to that).
struct RoundTripCase {
    // Also the name of the test row, so it should stay unique and tell which case failed.
    const char *name;
    QByteArray content;
    // What the reader must return, byte for byte; in the cases listed it equals content.
    QByteArray expected;
};

// Both ends are included. The counter is an int, so a range that ends at 255 stops as it should,
// which a counter of type char could not do.
QByteArray byteRange(int first, int last)
{
    QByteArray bytes;
    for (int c = first; c <= last; ++c)
        bytes.append(char(c));
    return bytes;
}

QVector<RoundTripCase> roundTripCases()
{
    QByteArray pairs; // "00" to "99": every data value of code set C
    // Padding keeps the digits in pairs: 7 is added as "07". Without it the later pairs would
    // shift by one digit.
    for (int v = 0; v < 100; ++v)
        pairs += QByteArray::number(v).rightJustified(2, '0');
    // Content with a zero byte is given its length, 6, since a plain literal would end at that
    // byte. Literals are split after a hex escape where the next character is itself a hex digit,
    // or the escape would swallow it: "\xff" and "A" must stay apart. "AB1234" supplies 102 as its
    // check symbol: 104 + 33 + 68 + 297 + 48 + 170 is 720, and 720 mod 103 is 102.
    return {
        {"two digits, start C", "12", "12"},
        {"code set C, every pair", pairs, pairs},
        {"code set B, space to DEL", byteRange(32, 127), byteRange(32, 127)},
        {"code set A, NUL to underscore", byteRange(0, 31) + byteRange(32, 95), byteRange(0, 31) + byteRange(32, 95)},
        {"shift from B to A", QByteArray("a\tb"), QByteArray("a\tb")},
        {"latch from B to A", QByteArray("ab\n\n\n"), QByteArray("ab\n\n\n")},
        {"shift from A to B", QByteArray("\na\n"), QByteArray("\na\n")},
        {"latch from A to B", QByteArray("\nab"), QByteArray("\nab")},
        {"latch from C to A", QByteArray("1234\n"), QByteArray("1234\n")},
        {"latch from B to C and back", QByteArray("A12345"), QByteArray("A12345")},
        {"odd run in the middle", QByteArray("X1234567X"), QByteArray("X1234567X")},
        {"check symbol 102", QByteArray("AB1234"), QByteArray("AB1234")},
        {"check symbol 103", QByteArray("ABC"), QByteArray("ABC")},
        {"bytes 128 to 255", byteRange(128, 255), byteRange(128, 255)},
        {"bytes from every range",
         QByteArray("\x00\x01\x7f\x80\xff"
                    "A",
                    6),
         QByteArray("\x00\x01\x7f\x80\xff"
                    "A",
                    6)},
        {"high bytes among the others",
         QByteArray("\xff"
                    "abc\x80"
                    "1234\xe9"
                    "5"),
         QByteArray("\xff"
                    "abc\x80"
                    "1234\xe9"
                    "5")},
        {"high byte after a digit pair",
         QByteArray("12345678\xff"
                    "9"),
         QByteArray("12345678\xff"
                    "9")},
        {"FNC4 before a Shift from B",
         QByteArray("a\x89"
                    "b"),
         QByteArray("a\x89"
                    "b")},
        {"FNC4 before a Shift from A", QByteArray("\n\xe1\n"), QByteArray("\n\xe1\n")},
    };
}

} // namespace

// Holds encode to symbol values written out in tables, then checks the drawn image by its pixels
// and by having zxing-cpp read it. Qt Test runs a slot once for each row that the slot of the same
// name ending in _data adds, so the two names must change together.
class TestCode128Barcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encode_data();
    void encode();
    void encode_empty_isEmpty();
    void encode_longestContent();
    void checkSymbol_isRight_pastThirtyTwoBitSums();
    void paintImage_drawsModulesWithOpaqueBars();
    void paintImage_readsTextAsLatin1();
    void paintImage_refuses_data();
    void paintImage_refuses();
    void gs1_longContent_refusedOnce_data();
    void gs1_longContent_refusedOnce();
    void debugLines_listEverySymbol();
    void roundTripCases_coverEverySymbolValue();
    void roundTrip_data();
    void roundTrip();
    void roundTrip_latin1Text_data();
    void roundTrip_latin1Text();
};

// Symbol values from start to check; the module count follows from them.
void TestCode128Barcode::encode_data()
{
    // The expected values include the start and the check symbol but not the stop, which
    // symbolValues strips and checks itself.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<int>>("values");

    // The worked examples.
    QTest::newRow("12") << QByteArray("12") << QVector<int>{105, 12, 14};
    // Three digits stay in code set B, where a character's value is its code less 32, so '1' is
    // 17. The check is the start value plus value times position, modulo 103: 104 + 17 + 36 + 57
    // is 214, which leaves 8.
    QTest::newRow("123") << QByteArray("123") << QVector<int>{104, 17, 18, 19, 8};
    QTest::newRow("1234") << QByteArray("1234") << QVector<int>{105, 12, 34, 82};
    // Pairs come first, then 100 latches to B for the digit left over: '5' is 21.
    QTest::newRow("12345") << QByteArray("12345") << QVector<int>{105, 12, 34, 100, 21, 54};
    // The sum is 1133, exactly 11 times 103, so the check symbol is 0; a zero here is a real
    // symbol.
    QTest::newRow("A12345") << QByteArray("A12345") << QVector<int>{104, 33, 99, 12, 34, 100, 21, 0};
    QTest::newRow("AB12") << QByteArray("AB12") << QVector<int>{104, 33, 34, 17, 18, 19};
    QTest::newRow("AB1234") << QByteArray("AB1234") << QVector<int>{104, 33, 34, 99, 12, 34, 102};
    // Shift, 98, holds for one symbol. TAB becomes 9 + 64 = 73 in code set A, and 'b' is read in B
    // again without a further switch.
    QTest::newRow("a TAB b") << QByteArray("a\tb") << QVector<int>{104, 65, 98, 73, 66, 24};
    // One latch, 101, serves three control characters, where shifting would need a 98 before each
    // of them.
    QTest::newRow("ab LF LF LF") << QByteArray("ab\n\n\n") << QVector<int>{104, 65, 66, 101, 74, 74, 74, 66};

    // Digit runs: two or more switch to C only if the run is long enough for where it stands.
    QTest::newRow("run of 2 at start") << QByteArray("12X") << QVector<int>{104, 17, 18, 56, 16};
    QTest::newRow("run of 3 at start") << QByteArray("123X") << QVector<int>{104, 17, 18, 19, 56, 26};
    // Four digits are enough at the start, because the start symbol itself selects C and costs
    // nothing extra.
    QTest::newRow("run of 4 at start") << QByteArray("1234X") << QVector<int>{105, 12, 34, 100, 56, 91};
    QTest::newRow("run of 5 at start") << QByteArray("12345X") << QVector<int>{105, 12, 34, 100, 21, 56, 25};
    QTest::newRow("run of 6 at start") << QByteArray("123456X") << QVector<int>{105, 12, 34, 56, 100, 56, 3};
    QTest::newRow("run of 6 alone") << QByteArray("123456") << QVector<int>{105, 12, 34, 56, 44};
    QTest::newRow("run of 2 in middle") << QByteArray("X12X") << QVector<int>{104, 56, 17, 18, 56, 60};
    // Between other characters C needs a latch in and a latch out. Four digits would take 99, two
    // pairs and 100, four symbols, no fewer than in B, so they stay in B.
    QTest::newRow("run of 4 in middle")
        << QByteArray("X1234X") << QVector<int>{104, 56, 17, 18, 19, 20, 56, 39};
    // Five digits gain nothing either: 99, two pairs, 100 and the odd digit make five symbols.
    QTest::newRow("run of 5 in middle")
        << QByteArray("X12345X") << QVector<int>{104, 56, 17, 18, 19, 20, 21, 56, 15};
    // Six is the first run that pays in the middle: 99, three pairs and 100 are five symbols in
    // place of six.
    QTest::newRow("run of 6 in middle")
        << QByteArray("X123456X") << QVector<int>{104, 56, 99, 12, 34, 56, 100, 56, 51};
    QTest::newRow("run of 2 at end") << QByteArray("X12") << QVector<int>{104, 56, 17, 18, 42};
    QTest::newRow("run of 3 at end") << QByteArray("X123") << QVector<int>{104, 56, 17, 18, 19, 15};
    // At the end no latch back is needed, so four digits already save a symbol: 99, 12 and 34 in
    // place of four digits in B.
    QTest::newRow("run of 4 at end") << QByteArray("X1234") << QVector<int>{104, 56, 99, 12, 34, 15};
    QTest::newRow("run of 5 at end") << QByteArray("X12345")
                                     << QVector<int>{104, 56, 99, 12, 34, 100, 21, 23};
    QTest::newRow("run of 6 at end") << QByteArray("X123456") << QVector<int>{104, 56, 99, 12, 34, 56, 89};

    // Start symbols, shifts and latches, ties included.
    QTest::newRow("single character, tie to start B") << QByteArray("A") << QVector<int>{104, 33, 34};
    // Both sets hold 'A', but only code set A holds the line feed after it, so the start is 103
    // where a lone 'A' gets 104.
    QTest::newRow("start A when A reaches further") << QByteArray("A\n") << QVector<int>{103, 33, 74, 78};
    // Only one character is missing from A before the next control character, so a Shift is
    // expected; the two lower-case letters in the next row call for a latch.
    QTest::newRow("shift from A to B") << QByteArray("\na\n") << QVector<int>{103, 74, 98, 65, 74, 40};
    QTest::newRow("latch from A to B") << QByteArray("\nab") << QVector<int>{103, 74, 100, 65, 66, 12};
    // For a last character a latch and a Shift both cost one symbol. From A the latch, 100, is
    // expected; from B, in the next row, the Shift, 98. Changing the choice keeps the width but
    // alters the symbol.
    QTest::newRow("last character latched from A") << QByteArray("\na") << QVector<int>{103, 74, 100, 65, 57};
    QTest::newRow("last character shifted from B") << QByteArray("a\t") << QVector<int>{104, 65, 98, 73, 69};
    QTest::newRow("control after C latches A")
        << QByteArray("1234\n") << QVector<int>{105, 12, 34, 101, 74, 63};
    // 'A' alone would fit B as well; the line feed behind it decides for 101, which saves a second
    // switch.
    QTest::newRow("upper case after C latches A when A reaches further")
        << QByteArray("1234A\n") << QVector<int>{105, 12, 34, 101, 33, 74, 63};
    QTest::newRow("lower case after C latches B")
        << QByteArray("1234a") << QVector<int>{105, 12, 34, 100, 65, 24};
    // "_" (95) is the last character code set A holds: counted in A's run, it makes A reach
    // further than B, which stops at the control character after it.
    QTest::newRow("underscore keeps A ahead, latch from B")
        << QByteArray("a\t_\n") << QVector<int>{104, 65, 101, 73, 63, 74, 79};
    // 'a' is missing from A, but after it A holds both "_" and the line feed. The Shift therefore
    // covers 'a' alone, and 63 and 74 follow in A.
    QTest::newRow("underscore keeps A ahead, shift from A")
        << QByteArray("\na_\n") << QVector<int>{103, 74, 98, 65, 63, 74, 57};

    // Bytes of 128 or more: FNC4, then the low seven bits in code set A or B, chosen for those
    // seven bits; after a latch, before a Shift.
    QTest::newRow("\u00e9, FNC4 in B") << QByteArray("\xe9") << QVector<int>{104, 100, 73, 41};
    // 0xFC less its top bit is 0x7C, or 124, and 124 - 32 gives 92 after the FNC4; 0xDF gives 63
    // in the same way. FNC4 is repeated because it covers one character. The literal is split
    // because 'e' is a hex digit.
    QTest::newRow("Gr\u00fc\u00dfe") << QByteArray("Gr\xfc\xdf"
                                                   "e")
                                     << QVector<int>{104, 39, 82, 100, 92, 100, 63, 69, 70};
    // 0x80 becomes 0, which only A holds, as 64; 0xFF becomes 127, which only B holds, as 95. Of
    // the two 100s, the first is the latch to B and the second is FNC4 in B. In A, FNC4 is 101.
    QTest::newRow("only high bytes, FNC4 in A then in B")
        << QByteArray("\x80\xff") << QVector<int>{103, 101, 64, 100, 100, 95, 65};
    QTest::newRow("FNC4 in A") << QByteArray("\n\xc1\n") << QVector<int>{103, 74, 101, 33, 74, 53};
    // 0x89 becomes 9, a TAB, which B lacks. FNC4 is written in B as 100 and the Shift follows it;
    // in the other order the Shift would apply to the FNC4.
    QTest::newRow("FNC4 before a Shift from B") << QByteArray("a\x89"
                                                              "b")
                                                << QVector<int>{104, 65, 100, 98, 73, 66, 49};
    QTest::newRow("FNC4 before a Shift from A")
        << QByteArray("\n\xe1\n") << QVector<int>{103, 74, 101, 98, 65, 74, 67};
    // Code set C has no FNC4, so the first 100 latches to B and the second one is the FNC4.
    QTest::newRow("FNC4 after a latch from C")
        << QByteArray("1234\xe9") << QVector<int>{105, 12, 34, 100, 100, 73, 14};
    // 0xB3 becomes the code of '3', yet it does not join the digits around it: two runs of two
    // remain, too short for C, and all of it stays in B.
    QTest::newRow("high byte splits a digit run") << QByteArray("12\xb3"
                                                                "34")
                                                  << QVector<int>{104, 17, 18, 100, 19, 19, 20, 27};
}

void TestCode128Barcode::encode()
{
    QFETCH(QByteArray, content);
    QFETCH(QVector<int>, values);

    const BitVector bits = Code128Barcode().encode(content);
    // The stop adds 13 modules. For "12", three values give 33 + 13 = 46.
    QCOMPARE(bits.size(), 11 * values.size() + 13);
    QString error;
    QCOMPARE(symbolValues(bits, &error), values);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestCode128Barcode::encode_empty_isEmpty()
{
    // No start, check or stop is written for empty content; the result has no bits at all.
    QCOMPARE(Code128Barcode().encode(QByteArray()).size(), 0);
}

// 60000 bytes are encoded, each high byte as FNC4 and its data symbol; one more gives nothing.
void TestCode128Barcode::encode_longestContent()
{
    // The cap counts bytes of content, not symbols: 60000 high bytes give 120000 symbols, and the
    // 2 stands for start and check.
    QCOMPARE(Code128Barcode().encode(QByteArray(60000, '\xe9')).size(), 11 * (2 + 2 * 60000) + 13);
    QCOMPARE(Code128Barcode().encode(QByteArray(60001, 'A')).size(), 0);
}

// 10000 pairs "99" weigh about 5·10^9 in the check sum, past what 32 bits hold.
void TestCode128Barcode::checkSymbol_isRight_pastThirtyTwoBitSums()
{
    QString error;
    const QVector<int> values = symbolValues(Code128Barcode().encode(QByteArray(20000, '9')), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Start, 10000 pairs and check. The whole content has to be in code set C for the sum below to
    // hold.
    QCOMPARE(values.size(), 1 + 10000 + 1);
    QCOMPARE(values.first(), 105);
    // The start value counts once, with no position weight; the loop leaves out the check symbol,
    // which is not part of its own sum.
    quint64 sum = 105;
    for (int i = 1; i < values.size() - 1; ++i) {
        QCOMPARE(values.at(i), 99);
        sum += quint64(values.at(i)) * quint64(i);
    }
    // Makes sure that the content is long enough for the test to mean something: the sum is
    // 4950495105, and a shorter run could fit in 32 bits.
    QVERIFY(sum > std::numeric_limits<quint32>::max());
    QCOMPARE(values.last(), int(sum % 103));
}

void TestCode128Barcode::paintImage_drawsModulesWithOpaqueBars()
{
    // Both colours are partly transparent, so that a dropped or a kept alpha can be seen in the
    // pixels.
    const QColor foreground(10, 20, 30, 128);
    const QColor background(200, 210, 220, 64);
    Code128Barcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    barcode.setData(QByteArray("A12345"));

    const QImage image = cacheImage(barcode);
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // "A12345" has eight symbols from start to check: 88 modules, 13 for the stop and 10 of quiet
    // zone on either side make 121.
    QCOMPARE(image.size(), QSize(121, 1));
    const QString quiet(10, QLatin1Char('0'));
    // rgb() has alpha 255, so the row matches only if the bars are opaque despite the foreground's
    // alpha of 128. The background below keeps its 64.
    QCOMPARE(rowText(image, foreground.rgb()), quiet + text(barcode.encode("A12345")) + quiet);
    QCOMPARE(qAlpha(image.pixel(10, 0)), 255);
    QCOMPARE(image.pixel(0, 0), background.rgba());
    QCOMPARE(image.pixel(120, 0), background.rgba());
    QCOMPARE(barcode.minimumSize(), QSizeF(121, 10));
}

void TestCode128Barcode::paintImage_readsTextAsLatin1()
{
    Code128Barcode fromText;
    fromText.setData(QStringLiteral("a\u00e9\u00ff1"));
    Code128Barcode fromBytes;
    fromBytes.setData(QByteArray("a\xe9\xff"
                                 "1"));
    // Equal rows show that each accented letter was taken as one Latin-1 byte; as UTF-8 it would
    // be two bytes and a wider symbol.
    QCOMPARE(rowText(cacheImage(fromText)), rowText(cacheImage(fromBytes)));
    // Start, a, FNC4, \u00e9, FNC4, \u00ff, 1, check.
    QCOMPARE(cacheImage(fromText).width(), 11 * 8 + 13 + 20);
}

void TestCode128Barcode::paintImage_refuses_data()
{
    // A QVariant lets text and bytes share the table; the kind of content decides whether the
    // reason speaks of characters or bytes.
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("reason");

    QTest::newRow("beyond Latin-1") << QVariant(QStringLiteral(
        "price: 5\u20ac")) << QStringLiteral("Code 128 cannot encode the character '\u20ac' (U+20AC).");
    // The accented letters before it are Latin-1 and pass. The surrogate pair is reported as one
    // character, U+1F600, not as two halves.
    QTest::newRow("surrogate pair") << QVariant(QStringLiteral("Gr\u00fc\u00dfe \U0001F600"))
                                    << QStringLiteral(
                                           "Code 128 cannot encode the character '\U0001F600' (U+1F600).");
    QTest::newRow("60001 characters")
        << QVariant(QString(60001, QLatin1Char('1')))
        << QStringLiteral("The content is longer than the 60000 characters Code 128 accepts.");
    QTest::newRow("60001 bytes") << QVariant(QByteArray(60001, '\xff'))
                                 << QStringLiteral(
                                        "The content is longer than the 60000 bytes Code 128 accepts.");
}

void TestCode128Barcode::paintImage_refuses()
{
    QFETCH(QVariant, content);
    QFETCH(QString, reason);

    Code128Barcode barcode;
    TestSupport::setContent(barcode, content);
    // An empty string means that the refusal was as expected; otherwise the text goes into the
    // failure message.
    const QString fault = LinearTest::refusalFault(barcode);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(barcode.errorString(), reason);
}

namespace {
// Counts the encodings, to tell a remembered refusal from one made again on each query.
class CountingCode128 : public Code128Barcode
{
public:
    int paints = 0;

protected:
    // Counts, then leaves the work to the base class, so the outcome is that of a plain
    // Code128Barcode.
    QImage paintImage(const QSizeF &size) override
    {
        ++paints;
        return Code128Barcode::paintImage(size);
    }
};
} // namespace

void TestCode128Barcode::gs1_longContent_refusedOnce_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("10 million characters")
        << QStringLiteral("(10)") + QString(10000000, QLatin1Char('A'))
        << QStringLiteral("The content is longer than the 180000 characters Code 128 accepts.");
    // With "(91)" the text has 94004 characters, below the 180000 of the row above, so it is the
    // length rule of the AI that refuses it.
    QTest::newRow("one value of 94000") << QStringLiteral("(91)") + QString(94000, QLatin1Char('A'))
                                        << QStringLiteral("AI (91) takes 1 to 90 characters, not 94000.");
}

// GS1 content is held to the cap of the other content, and its refusal is not encoded again
// for each later query.
void TestCode128Barcode::gs1_longContent_refusedOnce()
{
    QFETCH(QString, content);
    QFETCH(QString, reason);
    CountingCode128 barcode;
    barcode.setGs1(true);
    barcode.setData(content);
    const QString fault = LinearTest::refusalFault(barcode);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(barcode.errorString(), reason);
    QCOMPARE(barcode.preferredSize(1.0), QSizeF(0, 50));
    // Checked last, after refusalFault, errorString and preferredSize have made their queries:
    // together they may cause one paint.
    QCOMPARE(barcode.paints, 1);
}

namespace {
// At namespace scope because a Qt message handler is a plain function and cannot carry state of
// its own.
QStringList capturedLines;
void captureMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Only this category is kept; other messages are dropped while the handler is installed.
    if (qstrcmp(context.category, "zt.linvar") == 0)
        capturedLines.append(message);
}
} // namespace

void TestCode128Barcode::debugLines_listEverySymbol()
{
    capturedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // Encoded once before debug output is switched on. The expected list holds the lines of a
    // single encoding, so this call must add none.
    Code128Barcode().encode("a\tb");
    QLoggingCategory::setFilterRules(QStringLiteral("zt.linvar.debug=true"));
    Code128Barcode().encode("a\tb");
    // Rules and handler are put back before the comparison, because QCOMPARE leaves the function
    // when it fails and later tests would keep the changed logging.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    // Value and pattern word of each symbol; the check line shows the sum before the modulo.
    const QStringList expected = {
        QStringLiteral("start symbol: 104 1680"), QStringLiteral("data symbol: 65 1200"),
        QStringLiteral("op symbol: 98 1954"),     QStringLiteral("data symbol: 73 1076"),
        QStringLiteral("data symbol: 66 1158"),   QStringLiteral("checksum: 848 1868"),
    };
    // The words are the modules read as a binary number: start B, 11010010000, is 1680. The last
    // line has 848 as the sum; 848 mod 103 is 24, whose pattern is 1868.
    QCOMPARE(capturedLines, expected);
}

void TestCode128Barcode::roundTripCases_coverEverySymbolValue()
{
    // Gathers start, data, switch and check symbols over the whole table, so a value may come from
    // any case in any role.
    std::set<int> seen;
    for (const RoundTripCase &c : roundTripCases()) {
        QString error;
        const QVector<int> values = symbolValues(Code128Barcode().encode(c.content), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        seen.insert(values.cbegin(), values.cend());
    }
    // Missing values are collected before the check, so that one failure names them all.
    QStringList missing;
    for (int value = 0; value < 106; ++value) {
        if (!seen.count(value))
            missing.append(QString::number(value));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestCode128Barcode::roundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");
    for (const RoundTripCase &c : roundTripCases())
        QTest::newRow(c.name) << c.content << c.expected;
}

void TestCode128Barcode::roundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);

    std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeCode128));
    // The factory must return this very class or one derived from it, not just some barcode.
    QVERIFY(dynamic_cast<Code128Barcode *>(barcode.get()));
    barcode->setData(content);
    const TestSupport::Decoded decoded =
        TestSupport::decode(TestSupport::enlarged(*barcode), ZXing::BarcodeFormat::Code128);
    // Checked first, since the reader's error says more than a mismatch of bytes would.
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    QCOMPARE(decoded.format, ZXing::BarcodeFormat::Code128);
    // The described form is compared first, so that a mismatch is reported in it; the raw bytes
    // are compared after that.
    QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(expected));
    QCOMPARE(decoded.bytes, expected);
}

void TestCode128Barcode::roundTrip_latin1Text_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("Gr\u00fc\u00dfe") << QStringLiteral("Gr\u00fc\u00dfe");
    QTest::newRow("\u00e9") << QStringLiteral("\u00e9");
    // Starts at 0xA0, after the control characters 0x80 to 0x9F, which the byte round trip covers.
    QTest::newRow("\u00a0 to \u00ff") << QString::fromLatin1(byteRange(0xa0, 0xff));
}

void TestCode128Barcode::roundTrip_latin1Text()
{
    QFETCH(QString, content);

    Code128Barcode barcode;
    barcode.setData(content);
    const TestSupport::Decoded decoded =
        TestSupport::decode(TestSupport::enlarged(barcode), ZXing::BarcodeFormat::Code128);
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    // The reader has to recover the text as well as the bytes; toLatin1 gives one byte for each
    // character.
    QCOMPARE(decoded.text, content);
    QCOMPARE(decoded.bytes, content.toLatin1());
}

// Runs without a GUI application, which QImage and QColor do not need. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCode128Barcode)
#include "tst_code128barcode.moc"
