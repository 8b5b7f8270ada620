// SPDX-License-Identifier: BSD-3-Clause
#include "aztecbarcode.h"
#include "highlevel_p.h"

#include <QLoggingCategory>
#include <QTest>

using Linvar::AztecBarcode;
using Linvar::BitVector;
namespace Aztec = Linvar::Aztec;

namespace {

// '0' and '1' as bits; spaces and other characters only group them for reading.
BitVector bitsOf(const char *text)
{
    BitVector bits;
    for (const char *c = text; *c; ++c) {
        if (*c == '0' || *c == '1')
            bits.appendBit(*c == '1');
    }
    return bits;
}

// Both sides of a comparison pass through here, so grouping spaces in the expected strings drop
// out and a failing QCOMPARE prints readable bits.
QByteArray textOf(const BitVector &bits)
{
    QByteArray text;
    for (bool bit : bits)
        text += bit ? '1' : '0';
    return text;
}

// Filled by collectMessage and read by debugLines. It outlives a single test function, so it has
// to be cleared before each capture.
QStringList s_messages;

// A plain function, because qInstallMessageHandler takes a function pointer and a lambda with
// captures would not convert. While it is installed, messages of other categories are dropped
// rather than passed on.
void collectMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QByteArray(context.category) == "zt.linvar")
        s_messages.append(message);
}

} // namespace

class TestAztecEncoder : public QObject
{
    Q_OBJECT

private slots:
    // Each group in an expected string is one code, in the width of the mode that is current when
    // it is written: 4 bits in Digit, 5 elsewhere.
    void encode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("bits");
        QTest::newRow("A") << QByteArray("A") << QByteArray("00010");
        QTest::newRow("a: latch to Lower") << QByteArray("a") << QByteArray("11100 00010");
        QTest::newRow("Ab") << QByteArray("Ab") << QByteArray("00010 11100 00011");
        // The same five bits mean two things: 11100 read in Upper latches to Lower, while read in
        // Lower it shifts to Upper for one character.
        QTest::newRow("aB: U/S at the end") << QByteArray("aB") << QByteArray("11100 00010 11100 00011");
        // In Digit a shift is 4 bits wide (1111), but the shifted letter keeps the 5 bits of
        // Upper.
        QTest::newRow("A1B: U/S from Digit") << QByteArray("A1B") << QByteArray("00010 11110 0011 1111 00011");
        QTest::newRow("1a: Digit to Lower through Upper")
            << QByteArray("1a") << QByteArray("11110 0011 1110 11100 00010");
        QTest::newRow("a.b: full stop falls back to Punct")
            << QByteArray("a.b") << QByteArray("11100 00010 00000 10011 00011");
        QTest::newRow("A.1: full stop takes Digit from behind")
            << QByteArray("A.1") << QByteArray("00010 11110 1101 0011");
        QTest::newRow("12:34: P/S from Digit")
            << QByteArray("12:34") << QByteArray("11110 0011 0100 0000 10101 0101 0110");
        QTest::newRow("CR LF pair") << QByteArray("AB\r\nC") << QByteArray("00010 00011 00000 00010 00100");
        QTest::newRow("byte 0xE9") << QByteArray("\xE9") << QByteArray("11111 00001 11101001");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("HELLO WORLD: space in Upper")
            << QByteArray("HELLO WORLD")
            << QByteArray("01001 00110 01101 01101 10000 00001 11000 10000 10011 01101 00101");
        QTest::newRow("a,b: comma by P/S") << QByteArray("a,b") << QByteArray("11100 00010 00000 10001 00011");
        QTest::newRow("1,5: comma in Digit") << QByteArray("1,5") << QByteArray("11110 0011 1100 0111");
        QTest::newRow("lone CR between lower case")
            << QByteArray("a\rb") << QByteArray("11100 00010 00000 00001 00011");
        QTest::newRow("CR LF between lower case")
            << QByteArray("a\r\nb") << QByteArray("11100 00010 00000 00010 00011");
        // The explicit length is needed: built from the pointer alone, the array would end at the
        // NUL and be empty.
        QTest::newRow("NUL goes binary") << QByteArray("\0", 1) << QByteArray("11111 00001 00000000");
        QTest::newRow("byte 26 goes binary") << QByteArray("\x1A") << QByteArray("11111 00001 00011010");
        QTest::newRow("byte 27 is Mixed") << QByteArray("\x1B") << QByteArray("11101 01111");
        // The literal is split because a hex escape takes in every hex digit after it, and A is
        // one. In the bits, 1110 leaves Digit for Upper before the binary shift, so the closing A
        // needs no latch.
        QTest::newRow("binary run from Digit returns to Upper")
            << QByteArray("1\xE9"
                          "A")
            << QByteArray("11110 0011 1110 11111 00001 11101001 00010");
        // Punct is reached through Mixed (11101, 11110). The first 11111 then latches back to
        // Upper, and the second, read there, is the binary shift.
        QTest::newRow("binary run from Punct")
            << QByteArray("!!\xFF") << QByteArray("11101 11110 00110 00110 11111 11111 00001 11111111");
        // Two capitals cost 9 bits of latches through Digit (11110, 1110) plus 10 for the letters,
        // against 20 for two separate shifts.
        QTest::newRow("Lower to Upper latches through Digit")
            << QByteArray("aBC") << QByteArray("11100 00010 11110 1110 00011 00100");
        QTest::newRow("space in Punct falls back to Upper")
            << QByteArray("!! !") << QByteArray("11101 11110 00110 00110 11111 00001 00000 00110");
        QTest::newRow("spaces resolved to Lower by the forward pass")
            << QByteArray("a  b") << QByteArray("11100 00010 00001 00001 00011");
        QTest::newRow("Mixed to Digit latches through Lower")
            << QByteArray("@@1") << QByteArray("11101 10100 10100 11100 11110 0011");
    }
    void encode()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, bits);
        QCOMPARE(textOf(AztecBarcode().aztecEncode(content)), textOf(bitsOf(bits.constData())));
    }

    // FLG(n): P/S, the Punct code 0, the digit count in 3 bits and the digits as Digit codes;
    // Upper is the mode again after it.
    void eciDesignator_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("eci");
        QTest::addColumn<QByteArray>("bits");
        QTest::newRow("ECI 26, A") << QByteArray("A") << 26 << QByteArray("00000 00000 010 0100 1000 00010");
        QTest::newRow("ECI 26, a latches from Upper")
            << QByteArray("a") << 26 << QByteArray("00000 00000 010 0100 1000 11100 00010");
        // Both bytes share one binary run, hence the single length of 00010.
        QTest::newRow("ECI 26, UTF-8 bytes")
            << QByteArray("\xC4\x80") << 26
            << QByteArray("00000 00000 010 0100 1000 11111 00010 11000100 10000000");
        QTest::newRow("ECI 0, one digit") << QByteArray() << 0 << QByteArray("00000 00000 001 0010");
        QTest::newRow("ECI 999999, six digits")
            << QByteArray() << 999999 << QByteArray("00000 00000 110 1011 1011 1011 1011 1011 1011");
        QTest::newRow("no ECI") << QByteArray("A") << Aztec::NoEci << QByteArray("00010");
    }
    void eciDesignator()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, eci);
        QFETCH(QByteArray, bits);
        QCOMPARE(textOf(Aztec::highLevelEncode(content, eci)), textOf(bitsOf(bits.constData())));
    }

    void eciOutOfRange_givesEmptyStream()
    {
        // Has to come before the call that warns. It also makes the test fail if the warning is
        // never issued.
        QTest::ignoreMessage(QtWarningMsg, "Aztec ECI out of range: 1000000");
        QCOMPARE(Aztec::highLevelEncode("A", 1000000).size(), 0);
    }

    // The long form writes five zero bits, then the length less 31 in 11 bits: 32 gives 1, and
    // 1919 gives 1888, or 11101100000.
    void binaryRunLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("lengthBits");
        QTest::newRow("31: short form") << 31 << QByteArray("11111");
        QTest::newRow("32: long form") << 32 << QByteArray("00000 00000000001");
        QTest::newRow("1919") << 1919 << QByteArray("00000 11101100000");
    }
    void binaryRunLength()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, lengthBits);
        const QByteArray run(length, '\x80');
        const QByteArray bits = textOf(AztecBarcode().aztecEncode(run));
        const QByteArray expectedLength = textOf(bitsOf(lengthBits.constData()));
        // The total allows for just one header, so a run split in two would fail here. For 32
        // bytes it is 5 + 16 + 256 = 277 bits.
        QCOMPARE(bits.size(), 5 + expectedLength.size() + 8 * length);
        QCOMPARE(bits.left(5), QByteArray("11111"));
        QCOMPARE(bits.mid(5, expectedLength.size()), expectedLength);
        QCOMPARE(bits.mid(5 + expectedLength.size(), 8), QByteArray("10000000"));
    }

    // When the first wordSize - 1 bits of a word are equal, the opposite bit is inserted and the
    // data bit due there moves to the next word. Thus 000000 becomes 000001, and its last zero
    // opens a second word, filled up with ones to 011111.
    void stuff_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("wordSize");
        QTest::addColumn<QByteArray>("stuffed");
        QTest::newRow("zeros get a 1") << QByteArray("000000") << 6 << QByteArray("000001 011111");
        QTest::newRow("ones partial") << QByteArray("11111") << 6 << QByteArray("111110");
        // Padding 1111 with ones would give a word of all ones, so its last bit becomes 0.
        QTest::newRow("short ones") << QByteArray("1111") << 6 << QByteArray("111110");
        QTest::newRow("padded with ones") << QByteArray("101") << 6 << QByteArray("101111");
        QTest::newRow("whole word unchanged") << QByteArray("101011") << 6 << QByteArray("101011");
        QTest::newRow("zeros then ones") << QByteArray("0000011111") << 6 << QByteArray("000001 111110");
        QTest::newRow("A") << QByteArray("00010") << 6 << QByteArray("000101");
        QTest::newRow("empty") << QByteArray() << 6 << QByteArray();
        QTest::newRow("ones word of 8") << QByteArray("1111111 1") << 8 << QByteArray("11111110 11111110");
        // The twelfth bit of the first word is the inserted one. The data's own 1 starts the
        // second word, which padding would fill with ones, so it ends in 0.
        QTest::newRow("zeros word of 12")
            << QByteArray("00000000000 1") << 12 << QByteArray("000000000001 111111111110");
    }
    void stuff()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, wordSize);
        QFETCH(QByteArray, stuffed);
        const BitVector result = AztecBarcode().bitStuffAndPad(bitsOf(data.constData()), wordSize);
        QCOMPARE(textOf(result), textOf(bitsOf(stuffed.constData())));
    }

    // The HELLO WORLD stream stuffs its fifth word with a 1 and pads to ten words.
    void stuffHelloWorld()
    {
        // Eleven 5-bit codes make 55 bits; one stuffed bit and four of padding bring them to 60.
        // Bits 24 to 28 are the last zero of 10000 and the first four of 00001, which is why the
        // fifth word is stuffed.
        const AztecBarcode aztec;
        const BitVector stuffed = aztec.bitStuffAndPad(aztec.aztecEncode("HELLO WORLD"), 6);
        QCOMPARE(stuffed.size(), 60);
        QCOMPARE(textOf(stuffed).mid(24, 6), QByteArray("000001"));
    }

    void debugLines()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("zt.linvar.debug=true"));
        s_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
        AztecBarcode().aztecEncode("a.b\xE9");
        // Restored before the checks, since a failing QVERIFY returns at once and would leave the
        // collector installed.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        // Code lines carry the value and its width in bits: 28 in 5 bits is the latch to Lower.
        // The list's contains matches whole messages, in no particular order.
        QVERIFY2(s_messages.contains(QStringLiteral("latch 28 5")), qPrintable(s_messages.join('|')));
        QVERIFY(s_messages.contains(QStringLiteral("shift 0 5")));
        QVERIFY(s_messages.contains(QStringLiteral("19 5")));
        QVERIFY(s_messages.contains(QStringLiteral("binary length 1")));
        // 233 is 0xE9, the one byte of the binary run.
        QVERIFY(s_messages.contains(QStringLiteral("binary data 233")));
        QVERIFY(s_messages.contains(QStringLiteral("2 4 true 1")));
    }
};

// Runs the tests without creating an application object. The moc include that follows is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestAztecEncoder)
#include "tst_aztecencoder.moc"
