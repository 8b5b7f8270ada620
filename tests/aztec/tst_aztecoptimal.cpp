// SPDX-License-Identifier: BSD-3-Clause
// The optimal high-level encoding: exact lengths where the shortest stream is known by hand,
// never longer than the greedy stream, and every symbol read back by the zxing-cpp reader.
#include "aztecbarcode.h"
#include "decoder.h"
#include "highlevel_p.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace Linvar;

namespace {

QByteArray range(int first, int last)
{
    QByteArray bytes;
    for (int c = first; c <= last; ++c)
        bytes += char(c);
    return bytes;
}

// Runs drawn from pools that favour different modes, so that latches, shifts, pairs and
// binary runs meet in every order.
QByteArray draw(QRandomGenerator &random)
{
    static const QByteArray pools[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
        "abcdefghijklmnopqrstuvwxyz ",
        "0123456789,. ",
        "\r\n. , : !?#$",
        range(0, 127),
        range(128, 255),
        range(0, 255),
    };
    const int length = random.bounded(100) < 80 ? random.bounded(1, 40) : random.bounded(40, 600);
    QByteArray bytes;
    while (bytes.size() < length) {
        const QByteArray &pool = pools[random.bounded(7)];
        const int run = random.bounded(100) < 10 ? random.bounded(20, 80) : random.bounded(1, 8);
        for (int i = 0; i < run; ++i)
            bytes += pool.at(random.bounded(pool.size()));
    }
    bytes.truncate(length);
    return bytes;
}

// The shortest stream's length by a search of its own, slower and simpler than the encoder's:
// its states also count the bytes of the binary-shift run they are in (so only for short
// contents), and pay the 11 extra length bits when a run reaches 32 bytes.
int referenceBits(const QByteArray &data, bool gs1)
{
    constexpr int Infinite = 1 << 28;
    constexpr int Modes = 5; // Upper to Digit
    const int n = int(data.size());
    const auto run = [n](int origin, int length) { return Modes + origin * (n + 1) + length; };
    std::vector<std::vector<int>> cost(size_t(n) + 2, std::vector<int>(size_t(run(3, 0)), Infinite));
    const auto relax = [&](int p, int state, int bits) {
        int &c = cost[size_t(p)][size_t(state)];
        c = std::min(c, bits);
    };
    const auto mode = [](int index) { return Aztec::Upper + index; };
    cost[0][0] = 0;
    for (int p = 0;; ++p) {
        for (int o = 0; o < 3; ++o) {
            for (int length = 1; length <= p; ++length)
                relax(p, o, cost[size_t(p)][size_t(run(o, length))]);
        }
        if (p == n)
            break;
        const quint8 byte = quint8(data.at(p));
        const bool separator = gs1 && byte == 0x1d;
        for (int m = 0; m < Modes; ++m) {
            const int c = cost[size_t(p)][size_t(m)];
            if (c >= Infinite)
                continue;
            const int width = Aztec::codeWidth(mode(m));
            if (separator) {
                relax(p + 1, m, c + (mode(m) == Aztec::Punct ? 0 : width) + 5 + 3);
                continue;
            }
            for (int t = 0; t < Modes; ++t) {
                if (Aztec::characterCode(byte, mode(t)) < 0)
                    continue;
                relax(p + 1, t, c + Aztec::latchBits(mode(m), mode(t)) + Aztec::codeWidth(mode(t)));
                if (t != m && Aztec::modeShiftCode(mode(m), mode(t)) >= 0)
                    relax(p + 1, m, c + width + Aztec::codeWidth(mode(t)));
            }
            if (p + 1 < n && Aztec::pairCode(data.at(p), data.at(p + 1)) >= 0) {
                const int punct = Aztec::Punct - Aztec::Upper;
                relax(p + 2, punct, c + Aztec::latchBits(mode(m), Aztec::Punct) + 5);
                if (m != punct && Aztec::modeShiftCode(mode(m), Aztec::Punct) >= 0)
                    relax(p + 2, m, c + width + 5);
            }
            for (int o = 0; o < 3; ++o)
                relax(p + 1, run(o, 1), c + Aztec::latchBits(mode(m), mode(o)) + 5 + 5 + 8);
        }
        if (separator)
            continue;
        for (int o = 0; o < 3; ++o) {
            for (int length = 1; length < p + 1 && length < n; ++length) {
                const int c = cost[size_t(p)][size_t(run(o, length))];
                if (c < Infinite)
                    relax(p + 1, run(o, length + 1), c + 8 + (length + 1 == 32 ? 11 : 0));
            }
        }
    }
    return *std::min_element(cost[size_t(n)].begin(), cost[size_t(n)].begin() + Modes);
}

} // namespace

class TestAztecOptimal : public QObject
{
    Q_OBJECT

private slots:
    void shortestKnown_data();
    void shortestKnown();
    void shortestKnownGs1_data();
    void shortestKnownGs1();
    void neverLongerThanGreedy_andReadBack();
    void sameLengthAsReferenceSearch();
    void gs1_readBack();
    void encodingMode_isOptIn();
};

// Lengths worked out by hand from the code widths: 5 bits a code in Upper, Lower, Mixed and
// Punct, 4 in Digit; B/S and a 5-bit length, or a 0 length and 11 bits from 32 bytes on.
void TestAztecOptimal::shortestKnown_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    QTest::newRow("upper letter") << QByteArray("A") << 5;
    QTest::newRow("lower letter: latch") << QByteArray("a") << 10;
    QTest::newRow("digits: one latch") << QByteArray("12345678") << 5 + 8 * 4;
    QTest::newRow("upper after lower: shift") << QByteArray("aBc") << 5 + 5 + 10 + 5;
    QTest::newRow("full stop and space: one Punct pair") << QByteArray(". ") << 10;
    QTest::newRow("CR LF pair in digits") << QByteArray("12\r\n34") << 5 + 8 + 4 + 5 + 8;
    QTest::newRow("one byte beyond ASCII") << QByteArray("\xff") << 5 + 5 + 8;
    // A run of 31 and a run of 1 (2 × 10 bits) beat one long run (21 bits).
    QTest::newRow("32 bytes: runs of 31 and 1") << QByteArray(32, '\x80') << 2 * 10 + 32 * 8;
    // Three short runs (30 bits) lose to one long run (21).
    QTest::newRow("64 bytes: one long run") << QByteArray(64, '\x80') << 5 + 5 + 11 + 64 * 8;
    // 62 bytes: two short runs of 31 (2 × 10 bits) beat one long run (21 bits).
    QTest::newRow("62 bytes: two short runs") << QByteArray(62, '\x80') << 2 * 10 + 62 * 8;
    // A lone letter between bytes goes into their run rather than a latch and a second run.
    QTest::newRow("lower letter amid bytes") << QByteArray("\xe9z\xe9") << 5 + 5 + 3 * 8;
    // Runs of 2 and 31 (2 × 10 bits of header) beat one run of 33 (21) by a single bit, and a
    // run, a latch to Lower, the letter and a run (10 + 10 + 10) by 8.
    QTest::newRow("two short runs by one bit") << QByteArray("\xe9z") + QByteArray(31, '\xe9') << 2 * 10 + 33 * 8;
}

void TestAztecOptimal::shortestKnown()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QCOMPARE(Aztec::optimalHighLevelEncode(content).size(), bits);
}

// GS1 streams open with FLG(0) from Upper (P/S, the flag and a digit count of 0: 13 bits); a
// GS costs the same, or 8 bits where Punct is the latched mode.
void TestAztecOptimal::shortestKnownGs1_data()
{
    QTest::addColumn<QByteArray>("elementString");
    QTest::addColumn<int>("bits");
    QTest::newRow("separator alone") << QByteArray("\x1d") << 13 + 13;
    QTest::newRow("separator in digits: P/S from Digit") << QByteArray("12\x1d"
                                                                       "34")
                                                         << 13 + 5 + 8 + 12 + 8;
    // Latching to Punct costs two codes what two P/S do (20 bits); it wins because the
    // separator's flag then takes 8 bits, not 13.
    QTest::newRow("separator in latched Punct") << QByteArray("!\x1d!") << 13 + 10 + 5 + 8 + 5;
}

void TestAztecOptimal::shortestKnownGs1()
{
    QFETCH(QByteArray, elementString);
    QFETCH(int, bits);
    QCOMPARE(Aztec::optimalHighLevelEncodeGs1(elementString).size(), bits);
}

void TestAztecOptimal::neverLongerThanGreedy_andReadBack()
{
    QRandomGenerator random(2407);
    int shorter = 0;
    QString missingReader;
    int unchecked = 0;
    for (int i = 0; i < 1500; ++i) {
        const QByteArray content = draw(random);
        const int greedy = Aztec::highLevelEncode(content).size();
        const int optimal = Aztec::optimalHighLevelEncode(content).size();
        QVERIFY2(optimal <= greedy, TestSupport::describe(content).constData());
        shorter += optimal < greedy;

        AztecBarcode aztec;
        aztec.setEncodingMode(AztecBarcode::EncodingOptimal);
        aztec.setData(content);
        const QImage symbol = aztec.toImage(aztec.trueMinimumSize());
        QVERIFY2(!symbol.isNull(), TestSupport::describe(content).constData());
        AztecBarcode greedySymbol;
        greedySymbol.setData(content);
        QVERIFY(symbol.width() <= greedySymbol.trueMinimumSize().width());
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(aztec, 2), ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid, qPrintable(decoded.error + QLatin1String(": ") + TestSupport::describe(content)));
        if (!decoded.missingReader.isEmpty()) {
            QVERIFY2(TestSupport::zxing3Decoder().isEmpty(),
                     qPrintable(QLatin1String("left unchecked, though the build reads it again with ")
                                + TestSupport::zxing3Decoder()));
            missingReader = decoded.missingReader;
            ++unchecked;
            continue;
        }
        QVERIFY2(decoded.bytes == content,
                 QByteArray(TestSupport::describe(content) + " decoded as " + TestSupport::describe(decoded.bytes))
                     .constData());
    }
    // The contents mix modes enough that the greedy choice is often not the shortest.
    QVERIFY(shorter > 100);
    if (unchecked > 0)
        QSKIP(qPrintable(QStringLiteral("%1 of %2 contents unchecked: %3").arg(unchecked).arg(1500).arg(missingReader)));
}

// Short contents, so that the reference's run states stay few, with runs across the 31-byte
// boundary of the short length; GS1 element strings with separators among them.
void TestAztecOptimal::sameLengthAsReferenceSearch()
{
    QRandomGenerator random(1226);
    for (int i = 0; i < 3000; ++i) {
        QByteArray content = draw(random).left(90);
        const bool gs1 = i % 3 == 0;
        if (gs1) {
            for (int k = random.bounded(4); k > 0; --k)
                content[random.bounded(content.size())] = '\x1d';
        }
        const int bits = gs1 ? Aztec::optimalHighLevelEncodeGs1(content).size() - 13
                             : Aztec::optimalHighLevelEncode(content).size();
        QVERIFY2(bits == referenceBits(content, gs1),
                 qPrintable(QStringLiteral("%1 bits, the reference %2, for %3")
                                .arg(bits)
                                .arg(referenceBits(content, gs1))
                                .arg(QString::fromLatin1(TestSupport::describe(content)))));
    }
}

void TestAztecOptimal::gs1_readBack()
{
    for (const QString &text :
         {QStringLiteral("(01)09501101530003(17)261231(10)ab12"), QStringLiteral("(10)A1B2c3(21)xyz.,:(30)12")}) {
        AztecBarcode greedy;
        greedy.setGs1(true);
        greedy.setData(text);
        AztecBarcode aztec;
        aztec.setGs1(true);
        aztec.setEncodingMode(AztecBarcode::EncodingOptimal);
        aztec.setData(text);
        const QImage symbol = aztec.toImage(aztec.trueMinimumSize());
        QVERIFY2(!symbol.isNull(), qPrintable(aztec.errorString()));
        QVERIFY(symbol.width() <= greedy.trueMinimumSize().width());
        // Read back as the greedy symbol is, the separators after variable-length elements included.
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(aztec, 2), ZXing::BarcodeFormat::Aztec);
        const TestSupport::Decoded expected =
            TestSupport::decode(TestSupport::enlarged(greedy, 2), ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid && expected.valid, qPrintable(decoded.error + expected.error));
        QCOMPARE(decoded.bytes, expected.bytes);
    }
}

void TestAztecOptimal::encodingMode_isOptIn()
{
    AztecBarcode aztec;
    QCOMPARE(aztec.encodingMode(), AztecBarcode::EncodingGreedy);
    // Lower-case letters amid bytes: the two encodings differ in length, and so in image.
    const QByteArray content = "\xe9z\xe9z\xe9z\xe9z\xe9z\xe9z\xe9z\xe9z\xe9z\xe9z\xe9z\xe9z";
    aztec.setData(content);
    const QImage greedy = aztec.toImage(aztec.trueMinimumSize());
    aztec.setEncodingMode(AztecBarcode::EncodingOptimal);
    QCOMPARE(aztec.encodingMode(), AztecBarcode::EncodingOptimal);
    QVERIFY(aztec.toImage(aztec.trueMinimumSize()) != greedy);
    aztec.setEncodingMode(AztecBarcode::EncodingMode(7));
    QCOMPARE(aztec.encodingMode(), AztecBarcode::EncodingOptimal);
    aztec.setEncodingMode(AztecBarcode::EncodingGreedy);
    QCOMPARE(aztec.toImage(aztec.trueMinimumSize()), greedy);
}

QTEST_GUILESS_MAIN(TestAztecOptimal)
#include "tst_aztecoptimal.moc"
