// SPDX-License-Identifier: BSD-3-Clause
#include "reedsolomon.h"

#include <QRandomGenerator>
#include <QTest>

using Linvar::BitVector;
using Linvar::ReedSolomon;

// Tests the Reed-Solomon encoder with symbols packed into bit vectors: symbols() packs integers
// into groups of m bits, encode() returns the check bits, and valuesOf() unpacks them again. Short
// cases compare the check symbols with fixed lists. Longer ones append the check symbols to the
// data and evaluate that code word at the generator's roots with gfMultiply() and evaluate(), so
// they need no stored results. Rows from a _data method feed the test of the same name, and
// BitVector is declared as a metatype so that it can be a column type.
Q_DECLARE_METATYPE(Linvar::BitVector)

namespace {

// Values must lie below 2^m, because only the lowest m bits of each are kept. With m = 4, {1, 2}
// becomes 00010010.
BitVector symbols(const QVector<int> &values, int m)
{
    BitVector bits;
    for (int value : values)
        bits.appendMSB(value, m);
    return bits;
}

QVector<int> valuesOf(const BitVector &bits, int m)
{
    QVector<int> values;
    // Only whole groups are read: 9 bits with m = 4 give two values and the ninth bit is dropped.
    // Tests that care about the exact length therefore check size() as well.
    for (int p = 0; p + m <= bits.size(); p += m)
        values.append(bits.valueAtMSB(p, m));
    return values;
}

// Field arithmetic done the slow way, independent of the encoder's tables.
int gfMultiply(int a, int b, int polynom, int m)
{
    // Shift-and-add multiplication: a doubles once per bit of b and is added by XOR where that bit
    // is set. a must start below 2^m, so that one reduction per doubling suffices.
    int product = 0;
    for (; b; b >>= 1) {
        if (b & 1)
            product ^= a;
        a <<= 1;
        // polynom includes its x^m term, so the XOR also clears the bit that overflowed. With 0x13
        // and m = 4, doubling 8 gives 16, and 16 ^ 19 = 3.
        if (a & (1 << m))
            a ^= polynom;
    }
    return product;
}

// The code word c(x), highest power first, evaluated at x.
int evaluate(const QVector<int> &codeWord, int x, int polynom, int m)
{
    // Horner's rule, with XOR as addition. {1, 2} at x = 2 gives 1, then 1 * 2 ^ 2 = 0, so 2 is a
    // root of x + 2.
    int value = 0;
    for (int c : codeWord)
        value = gfMultiply(value, x, polynom, m) ^ c;
    return value;
}

} // namespace

class TestReedSolomon : public QObject
{
    Q_OBJECT

private slots:
    // The check symbols of the single data symbol 1 are the remainder of x^n by g(x), that
    // is g's coefficients below the leading one, highest first.
    void generator_data()
    {
        QTest::addColumn<int>("symbolCount");
        QTest::addColumn<QVector<int>>("lowestFirst");
        QTest::newRow("GF(16), 5") << 5 << QVector<int>{1, 2, 6, 4, 11, 1};
        QTest::newRow("GF(16), 6") << 6 << QVector<int>{12, 10, 12, 3, 9, 7, 1};
    }
    void generator()
    {
        QFETCH(int, symbolCount);
        QFETCH(QVector<int>, lowestFirst);
        const ReedSolomon rs(0x13, symbolCount);
        // The leading 1 is stored last, so the reversed copy starts one element in: {1, 2, 6, 4,
        // 11, 1} becomes {11, 4, 6, 2, 1}.
        QVector<int> expected(lowestFirst.crbegin() + 1, lowestFirst.crend());
        QCOMPARE(valuesOf(rs.encode(symbols({1}, 4)), 4), expected);
    }

    void checkSymbols_data()
    {
        QTest::addColumn<BitVector>("data");
        QTest::addColumn<QVector<int>>("check");
        // By long division, the symbol 1 leaves 11, 4, 6, 2, 1. The next factor is 2 ^ 11 = 9, and
        // 9 times those coefficients is 12, 2, 3, 1, 9; XORed with the shifted remainder 4, 6, 2,
        // 1, 0 this gives 8, 4, 1, 0, 9.
        QTest::newRow("1, 2") << symbols({1, 2}, 4) << QVector<int>{8, 4, 1, 0, 9};
        QTest::newRow("zeros") << symbols({0, 0, 0}, 4) << QVector<int>{0, 0, 0, 0, 0};
        QTest::newRow("empty") << BitVector() << QVector<int>{0, 0, 0, 0, 0};
        BitVector partial = symbols({1, 2}, 4);
        partial.appendBit(true);
        QTest::newRow("trailing bit ignored") << partial << QVector<int>{8, 4, 1, 0, 9};
    }
    void checkSymbols()
    {
        QFETCH(BitVector, data);
        QFETCH(QVector<int>, check);
        const BitVector result = ReedSolomon(0x13, 5).encode(data);
        QCOMPARE(result.size(), 20);
        QCOMPARE(valuesOf(result, 4), check);
    }

    // Data followed by its check symbols is a multiple of g(x): α^1 .. α^n are its roots.
    void codeWordHasGeneratorRoots_data()
    {
        QTest::addColumn<int>("polynom");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("dataCount");
        QTest::addColumn<int>("symbolCount");
        QTest::newRow("GF(16) mode message compact") << 0x13 << 4 << 2 << 5;
        QTest::newRow("GF(16) mode message full") << 0x13 << 4 << 4 << 6;
        QTest::newRow("GF(64) one check") << 0x43 << 6 << 16 << 1;
        QTest::newRow("GF(64)") << 0x43 << 6 << 10 << 7;
        QTest::newRow("GF(256)") << 0x12D << 8 << 59 << 29;
        // 500 + 520 = 1020 symbols, just under the 1023 that fit a code word in this field.
        QTest::newRow("GF(1024)") << 0x409 << 10 << 500 << 520;
        QTest::newRow("GF(4096) largest symbol") << 0x1069 << 12 << 1282 << 382;
    }
    void codeWordHasGeneratorRoots()
    {
        QFETCH(int, polynom);
        QFETCH(int, m);
        QFETCH(int, dataCount);
        QFETCH(int, symbolCount);

        // The seed depends only on the row, so a failing row fails again with the same data.
        QRandomGenerator random(uint(polynom * 1000 + symbolCount));
        QVector<int> data;
        for (int i = 0; i < dataCount; ++i)
            data.append(int(random.bounded(1u << m)));
        const BitVector check = ReedSolomon(polynom, symbolCount).encode(symbols(data, m));
        QCOMPARE(check.size(), symbolCount * m);

        const QVector<int> codeWord = data + valuesOf(check, m);
        int root = 1;
        for (int k = 1; k <= symbolCount; ++k) {
            // Multiplying before the check makes the first root α^1 = 2; α^0 = 1 is not a root
            // that the code promises.
            root = gfMultiply(root, 2, polynom, m);
            QVERIFY2(evaluate(codeWord, root, polynom, m) == 0, qPrintable(QStringLiteral("α^%1").arg(k)));
        }
        // A code word with one symbol changed is no longer divisible.
        QVector<int> corrupted = codeWord;
        // Changing one symbol by 1 adds a single power of x to c(x). No power of α is zero, so
        // checking the first root alone is enough to see the change.
        corrupted[dataCount / 2] ^= 1;
        QVERIFY(evaluate(corrupted, 2, polynom, m) != 0);
    }

    // Arguments that make no Reed–Solomon code give an encoder whose result is empty, and a
    // warning that says why.
    void badArguments_giveEmptyResult_data()
    {
        QTest::addColumn<int>("polynom");
        QTest::addColumn<int>("symbolCount");
        QTest::addColumn<int>("dataSymbols");
        QTest::addColumn<QString>("warning");
        const QString fieldWarning = QStringLiteral("Reed-Solomon field polynomial out of range: %1");
        const QString countWarning =
            QStringLiteral("Reed-Solomon check symbol count out of range: %1 for %2 bits");
        QTest::newRow("polynom 0") << 0 << 5 << 2 << fieldWarning.arg("0");
        QTest::newRow("polynom 3: one bit") << 3 << 1 << 1 << fieldWarning.arg("3");
        QTest::newRow("negative polynom") << -0x43 << 5 << 2 << fieldWarning.arg("-43");
        QTest::newRow("14 bits") << 0x402b << 5 << 2 << fieldWarning.arg("402b");
        QTest::newRow("largest int") << 0x7fffffff << 5 << 2 << fieldWarning.arg("7fffffff");
        // Here α^5 = 1, so the powers of α reach only 5 of the 15 nonzero elements.
        QTest::newRow("not primitive: x^4 + x^3 + x^2 + x + 1")
            << 0x1f << 5 << 2 << QStringLiteral("Reed-Solomon field polynomial is not primitive: 1f");
        QTest::newRow("reducible: x^6")
            << 0x40 << 5 << 2 << QStringLiteral("Reed-Solomon field polynomial is not primitive: 40");
        QTest::newRow("no check symbols") << 0x13 << 0 << 2 << countWarning.arg(0).arg(4);
        QTest::newRow("negative count") << 0x43 << -7 << 2 << countWarning.arg(-7).arg(6);
        // 15 check symbols would use up all 2^4 - 1 places and leave none for data.
        QTest::newRow("count fills the code word") << 0x13 << 15 << 0 << countWarning.arg(15).arg(4);
        QTest::newRow("huge count") << 0x1069 << (1 << 30) << 0 << countWarning.arg(1 << 30).arg(12);
        // 11 + 5 = 16 symbols, one more than GF(16) allows, although the count of 5 is valid by
        // itself.
        QTest::newRow("data too long for GF(16)")
            << 0x13 << 5
            << 11 << QStringLiteral("Reed-Solomon code word too long: 11 data symbols and 5 check symbols of 4 bits");
    }
    void badArguments_giveEmptyResult()
    {
        QFETCH(int, polynom);
        QFETCH(int, symbolCount);
        QFETCH(int, dataSymbols);
        QFETCH(QString, warning);
        // Must come before the encoder is built. QTest also fails the test if the announced
        // warning never arrives, so the message text is checked too.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const ReedSolomon rs(polynom, symbolCount);
        QCOMPARE(rs.encode(symbols(QVector<int>(dataSymbols, 1), 4)).size(), 0);
    }

    // The limits themselves still encode: a code word of 2^m - 1 symbols.
    void longestCodeWord_hasGeneratorRoots()
    {
        const int polynom = 0x13, m = 4;
        const QVector<int> data = {1, 2, 3, 4};
        const BitVector check = ReedSolomon(polynom, 11).encode(symbols(data, m));
        QCOMPARE(check.size(), 11 * m);
        const QVector<int> codeWord = data + valuesOf(check, m);
        int root = 1;
        for (int k = 1; k <= 11; ++k) {
            root = gfMultiply(root, 2, polynom, m);
            QCOMPARE(evaluate(codeWord, root, polynom, m), 0);
        }
        // The largest count for GF(16): 14 check symbols leave room for exactly one data symbol.
        QCOMPARE(ReedSolomon(polynom, 14).encode(symbols({7}, m)).size(), 14 * m);
    }
};

QTEST_APPLESS_MAIN(TestReedSolomon)
#include "tst_reedsolomon.moc"
