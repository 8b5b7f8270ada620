#include "reedsolomon.h"

#include <QRandomGenerator>
#include <QTest>

using Linvar::BitVector;
using Linvar::ReedSolomon;

Q_DECLARE_METATYPE(Linvar::BitVector)

namespace {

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
    for (int p = 0; p + m <= bits.size(); p += m)
        values.append(bits.valueAtMSB(p, m));
    return values;
}

// Field arithmetic done the slow way, independent of the encoder's tables.
int gfMultiply(int a, int b, int polynom, int m)
{
    int product = 0;
    for (; b; b >>= 1) {
        if (b & 1)
            product ^= a;
        a <<= 1;
        if (a & (1 << m))
            a ^= polynom;
    }
    return product;
}

// The code word c(x), highest power first, evaluated at x.
int evaluate(const QVector<int> &codeWord, int x, int polynom, int m)
{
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
        QVector<int> expected(lowestFirst.crbegin() + 1, lowestFirst.crend());
        QCOMPARE(valuesOf(rs.encode(symbols({1}, 4)), 4), expected);
    }

    void checkSymbols_data()
    {
        QTest::addColumn<BitVector>("data");
        QTest::addColumn<QVector<int>>("check");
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
        QTest::newRow("GF(1024)") << 0x409 << 10 << 500 << 520;
        QTest::newRow("GF(4096) largest symbol") << 0x1069 << 12 << 1282 << 382;
    }
    void codeWordHasGeneratorRoots()
    {
        QFETCH(int, polynom);
        QFETCH(int, m);
        QFETCH(int, dataCount);
        QFETCH(int, symbolCount);

        QRandomGenerator random(uint(polynom * 1000 + symbolCount));
        QVector<int> data;
        for (int i = 0; i < dataCount; ++i)
            data.append(int(random.bounded(1u << m)));
        const BitVector check = ReedSolomon(polynom, symbolCount).encode(symbols(data, m));
        QCOMPARE(check.size(), symbolCount * m);

        const QVector<int> codeWord = data + valuesOf(check, m);
        int root = 1;
        for (int k = 1; k <= symbolCount; ++k) {
            root = gfMultiply(root, 2, polynom, m);
            QVERIFY2(evaluate(codeWord, root, polynom, m) == 0, qPrintable(QStringLiteral("α^%1").arg(k)));
        }
        // A code word with one symbol changed is no longer divisible.
        QVector<int> corrupted = codeWord;
        corrupted[dataCount / 2] ^= 1;
        QVERIFY(evaluate(corrupted, 2, polynom, m) != 0);
    }
};

QTEST_APPLESS_MAIN(TestReedSolomon)
#include "tst_reedsolomon.moc"
