// SPDX-License-Identifier: BSD-3-Clause
#include "bitvector.h"

#include <QDebug>
#include <QRegularExpression>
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
    // QDebug writes into text as it goes. It quotes the bytes' hex digits unless noQuote is set,
    // and its automatic spacing leaves the trailing space that the expected strings contain.
    QString text;
    QDebug debug(&text);
    if (noQuote)
        debug.noquote();
    debug << v;
    return text;
}

} // namespace

// Tests look at a vector in two ways: bitString() reads the bits in order through the iterator,
// and debugText() shows the stored bytes in hex. The second also reveals stray bits beyond the end
// of the vector, which the iterator does not reach.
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

    // Every row also checks that nothing was set past the bits appended: eight more zero bits
    // must read as zeros, and the storage must equal that of the same bits appended one by one.
    void append_data()
    {
        QTest::addColumn<bool>("msb");
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warns");
        QTest::newRow("msb 5/3") << true << 5 << 3 << "101" << false;
        QTest::newRow("lsb 5/3") << false << 5 << 3 << "101" << false;
        QTest::newRow("msb 6/3") << true << 6 << 3 << "110" << false;
        // 6 is 110 in binary; taken from the lowest bit up it gives 0, 1, 1.
        QTest::newRow("lsb 6/3") << false << 6 << 3 << "011" << false;
        // Only the lowest 4 bits of the nine set ones count; the rest must not leak into the
        // storage.
        QTest::newRow("msb ignores high bits") << true << 0x1FF << 4 << "1111" << false;
        QTest::newRow("lsb ignores high bits") << false << 0x1FF << 4 << "1111" << false;
        QTest::newRow("msb 13 bits") << true << 0x1ABC << 13 << "1101010111100" << false;
        QTest::newRow("msb all 32 bits")
            << true << int(0x80000003) << 32 << "10000000000000000000000000000011" << false;
        QTest::newRow("lsb all 32 bits")
            << false << int(0x80000003) << 32 << "11000000000000000000000000000001" << false;
        // A width of 0 is valid and appends nothing without a warning, unlike the widths below,
        // which are refused whole.
        QTest::newRow("zero bits") << true << 7 << 0 << "" << false;
        QTest::newRow("msb negative width") << true << 7 << -3 << "" << true;
        QTest::newRow("lsb negative width") << false << 7 << -3 << "" << true;
        QTest::newRow("msb 33 bits") << true << -1 << 33 << "" << true;
        QTest::newRow("lsb width past int") << false << -1 << 1000 << "" << true;
    }

    void append()
    {
        QFETCH(bool, msb);
        QFETCH(int, data);
        QFETCH(int, bits);
        QFETCH(QString, expected);
        QFETCH(bool, warns);
        // Registered before the append that warns; the test fails if the warning does not come.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside 0 to 32")));
        BitVector v;
        if (msb)
            v.appendMSB(data, bits);
        else
            v.appendLSB(data, bits);
        QCOMPARE(bitString(v), expected);
        QCOMPARE(v.size(), expected.size());

        for (int i = 0; i < 8; ++i)
            v.appendBit(false);
        QCOMPARE(bitString(v), expected + QStringLiteral("00000000"));
        BitVector oneByOne;
        for (const QChar bit : QString(expected + QStringLiteral("00000000")))
            oneByOne.appendBit(bit == QLatin1Char('1'));
        // Compares the raw bytes, so a difference in storage shows up apart from what operator==
        // makes of it.
        QCOMPARE(debugText(v), debugText(oneByOne));
        QVERIFY(v == oneByOne);
    }

    // The first bit appended is the least significant bit of the first byte.
    void storageOrder_data()
    {
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("hex");
        // 1 in eight bits is 00000001 from the highest bit down. Its last bit lands in bit 7 of
        // the byte, hence 80.
        QTest::newRow("one in eight bits") << 1 << 8 << "80";
        QTest::newRow("one bit") << 1 << 1 << "01";
        // The bits are 0101 1010 0011. The first eight, filled from bit 0 up, set bits 1, 3, 4 and
        // 6, which is 5a; the last four set bits 2 and 3, which is 0c.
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
        // Of 0101 1010 0011, the four bits from position 4 are 1010.
        QCOMPARE(v.valueAtMSB(4, 4), 0xA);
        // Reading no bits gives 0 wherever the position is.
        QCOMPARE(v.valueAtMSB(3, 0), 0);
        QCOMPARE(v.valueAtMSB(11, 1), 1);
    }

    // Vectors appended at every alignment, themselves too: no bit of one may spill into the
    // bits of the next.
    void appendVector_data()
    {
        QTest::addColumn<QString>("head");
        QTest::newRow("empty head") << QString();
        QTest::newRow("3 bits") << QStringLiteral("101");
        QTest::newRow("byte-aligned") << QStringLiteral("10000001");
        QTest::newRow("9 bits") << QStringLiteral("110000001");
    }

    void appendVector()
    {
        QFETCH(QString, head);
        BitVector a;
        for (const QChar bit : head)
            a.appendBit(bit == QLatin1Char('1'));
        BitVector four;
        // The bits of 0x1FF above the lowest four would spill into the next vector appended if
        // they were kept.
        four.appendLSB(0x1FF, 4);
        BitVector seven;
        seven.appendMSB(0x3A, 7);

        a.append(four);
        a.append(seven);
        a.append(four);
        const QString expected = head
            + QLatin1String("1111"
                            "0111010"
                            "1111");
        QCOMPARE(bitString(a), expected);
        QCOMPARE(bitString(four), QStringLiteral("1111"));
        QCOMPARE(bitString(seven), QStringLiteral("0111010"));

        // The source grows while it is being read, so exactly the bits it had before the call must
        // be appended, once.
        a.append(a);
        // Zeros added at the end would read as ones if the doubling had left bits set past its
        // end.
        a.appendMSB(0, 8);
        const QString doubled = expected + expected + QStringLiteral("00000000");
        QCOMPARE(bitString(a), doubled);
        BitVector oneByOne;
        for (const QChar bit : doubled)
            oneByOne.appendBit(bit == QLatin1Char('1'));
        QVERIFY(a == oneByOne);
    }

    // The count is an int: an append that would take it past 2^31 - 1 bits is refused whole.
    void append_refusedPastIntMax()
    {
        BitVector v;
        v.appendBit(true);
        // One bit doubled 30 times makes 2^30 bits, 128 MiB when packed eight to a byte.
        for (int i = 0; i < 30; ++i)
            v.append(v);
        QCOMPARE(v.size(), 1 << 30);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("limit of 2147483647 bits")));
        // Another doubling would reach 2^31, one more than the limit.
        v.append(v);
        QCOMPARE(v.size(), 1 << 30);
        QVERIFY(v.at((1 << 30) - 1));
        // The refused append must leave the vector usable: this adds 0 and 1 after the last bit, a
        // 1, so the final three bits read 101.
        v.appendMSB(1, 2);
        QCOMPARE(v.size(), (1 << 30) + 2);
        QCOMPARE(v.valueAtMSB((1 << 30) - 1, 3), 0b101);
    }

    void equality()
    {
        BitVector byBits;
        // Nine bits, so that the comparison covers a partly filled second byte too.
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
        // Both hold a single zero byte, so only the bit count tells them apart.
        QVERIFY(seven != eight);
    }

    void clearActsLikeNew()
    {
        BitVector used;
        used.appendMSB(0xFFFF, 16);
        used.clear();
        QCOMPARE(used.size(), 0);
        // Appends 010 where ones were stored before; any bit that survived clear() would show in
        // the comparison with fresh.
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
        // Both have room left in the same first byte, so a shared buffer would let this bit reach
        // the original.
        copy.appendBit(true);
        QCOMPARE(original.size(), 4);
        QCOMPARE(copy.size(), 5);
        QCOMPARE(bitString(original), QStringLiteral("1111"));
    }
};

// Runs the tests without any application object.
QTEST_APPLESS_MAIN(TestBitVector)
#include "tst_bitvector.moc"
