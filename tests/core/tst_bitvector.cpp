#include "bitvector.h"

#include <QDebug>
#include <QTest>

using Linvar::BitVector;

namespace {

// The bits of v as a '0'/'1' string, walked with the iterator.
QString bitString(const BitVector &v)
{
    QString bits;
    for (bool bit : v)
        bits += bit ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

QString debugText(const BitVector &v, bool noQuote = false)
{
    QString text;
    QDebug debug(&text);
    if (noQuote)
        debug.noquote();
    debug << v;
    return text;
}

} // namespace

class TestBitVector : public QObject
{
    Q_OBJECT

private slots:
    void empty()
    {
        BitVector v;
        QCOMPARE(v.size(), 0);
        QVERIFY(v.begin() == v.end());
        QCOMPARE(debugText(v), QStringLiteral("\"\" "));
    }

    void append_data()
    {
        QTest::addColumn<bool>("msb");
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("msb 5/3") << true << 5 << 3 << "101";
        QTest::newRow("lsb 5/3") << false << 5 << 3 << "101";
        QTest::newRow("msb 6/3") << true << 6 << 3 << "110";
        QTest::newRow("lsb 6/3") << false << 6 << 3 << "011";
        QTest::newRow("msb ignores high bits") << true << 0x1FF << 4 << "1111";
        QTest::newRow("msb 13 bits") << true << 0x1ABC << 13 << "1101010111100";
        QTest::newRow("zero bits") << true << 7 << 0 << "";
        QTest::newRow("negative bits") << false << 7 << -3 << "";
    }

    void append()
    {
        QFETCH(bool, msb);
        QFETCH(int, data);
        QFETCH(int, bits);
        QFETCH(QString, expected);
        BitVector v;
        if (msb)
            v.appendMSB(data, bits);
        else
            v.appendLSB(data, bits);
        QCOMPARE(bitString(v), expected);
        QCOMPARE(v.size(), expected.size());
    }

    // The first bit appended is the least significant bit of the first byte.
    void storageOrder_data()
    {
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("hex");
        QTest::newRow("one in eight bits") << 1 << 8 << "80";
        QTest::newRow("one bit") << 1 << 1 << "01";
        QTest::newRow("0x5a3 in 12 bits") << 0x5A3 << 12 << "5a0c";
    }

    void storageOrder()
    {
        QFETCH(int, data);
        QFETCH(int, bits);
        QFETCH(QString, hex);
        BitVector v;
        v.appendMSB(data, bits);
        QCOMPARE(debugText(v), QStringLiteral("\"%1\" ").arg(hex));
        QCOMPARE(debugText(v, true), hex + QLatin1Char(' '));
    }

    void ninthBitStartsSecondByte()
    {
        BitVector v;
        for (int i = 0; i < 9; ++i)
            v.appendBit(true);
        QCOMPARE(v.size(), 9);
        QCOMPARE(debugText(v, true), QStringLiteral("ff01 "));
    }

    void valueAtMSB()
    {
        BitVector v;
        v.appendMSB(0x5A3, 12);
        QCOMPARE(v.valueAtMSB(0, 12), 0x5A3);
        QCOMPARE(v.valueAtMSB(4, 4), 0xA);
        QCOMPARE(v.valueAtMSB(3, 0), 0);
        QCOMPARE(v.valueAtMSB(11, 1), 1);
    }

    void appendVector()
    {
        BitVector a;
        a.appendMSB(0x5, 3);
        BitVector b;
        b.appendMSB(0x3A, 7);
        a.append(b);
        QCOMPARE(bitString(a), QStringLiteral("1010111010"));
        QCOMPARE(bitString(b), QStringLiteral("0111010"));
    }

    void equality()
    {
        BitVector byBits;
        for (bool bit : {true, false, true, true, false, false, true, false, true})
            byBits.appendBit(bit);
        BitVector byValue;
        byValue.appendMSB(0b101100101, 9);
        QVERIFY(byBits == byValue);
        QVERIFY(!(byBits != byValue));

        BitVector seven;
        seven.appendMSB(0, 7);
        BitVector eight;
        eight.appendMSB(0, 8);
        QVERIFY(seven != eight);
    }

    void clearActsLikeNew()
    {
        BitVector used;
        used.appendMSB(0xFFFF, 16);
        used.clear();
        QCOMPARE(used.size(), 0);
        used.appendMSB(0x2, 3);

        BitVector fresh;
        fresh.appendMSB(0x2, 3);
        QVERIFY(used == fresh);
        QCOMPARE(debugText(used), debugText(fresh));
    }

    void copiesAreIndependent()
    {
        BitVector original;
        original.appendMSB(0xF, 4);
        BitVector copy = original;
        copy.appendBit(true);
        QCOMPARE(original.size(), 4);
        QCOMPARE(copy.size(), 5);
        QCOMPARE(bitString(original), QStringLiteral("1111"));
    }
};

QTEST_APPLESS_MAIN(TestBitVector)
#include "tst_bitvector.moc"
