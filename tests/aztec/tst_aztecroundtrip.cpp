// SPDX-License-Identifier: BSD-3-Clause
#include "aztecbarcode.h"
#include "decoder.h"
#include "stuffing_p.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace Linvar;

namespace {

// Symbol sizes as they are produced, smallest first: compact 1 to 4, then full 4 to 32.
QVector<Aztec::SymbolSize> producedSizes()
{
    QVector<Aztec::SymbolSize> sizes;
    for (int layers = 1; layers <= Aztec::CompactMaxLayers; ++layers)
        sizes.append(Aztec::SymbolSize{true, layers});
    for (int layers = 4; layers <= Aztec::FullMaxLayers; ++layers)
        sizes.append(Aztec::SymbolSize{false, layers});
    return sizes;
}

int orderOf(const Aztec::SymbolSize &size)
{
    return size.compact ? size.layerCount - 1 : Aztec::CompactMaxLayers + size.layerCount - 4;
}

QByteArray pick(QRandomGenerator &random, const char *pool)
{
    return QByteArray(1, pool[random.bounded(int(qstrlen(pool)))]);
}

QByteArray binaryRun(QRandomGenerator &random, int length)
{
    QByteArray run;
    for (int i = 0; i < length; ++i)
        run += char(128 + random.bounded(128));
    return run;
}

// One piece of content of a kind; a kind's content is many of them in a row.
using Piece = std::function<QByteArray(QRandomGenerator &)>;

const QList<QPair<const char *, Piece>> &kinds()
{
    static const QList<QPair<const char *, Piece>> list = {
        {"text", [](QRandomGenerator &r) -> QByteArray { return pick(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ      "); }},
        {"digits", [](QRandomGenerator &r) -> QByteArray { return pick(r, "0123456789"); }},
        // The four specials between characters of every mode, alone, in runs and in pairs.
        {"specials",
         [](QRandomGenerator &r) -> QByteArray {
             return pick(r, " \r,. \r,. \r,.aA1!@:;?\n\\|~")
                 + (r.bounded(3) == 0 ? pick(r, " ,.\r") : QByteArray());
         }},
        {"lower and upper",
         [](QRandomGenerator &r) -> QByteArray {
             return r.bounded(2) ? pick(r, "abcdefghijklmnopqrstuvwxyz") + pick(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                 : QByteArray(r.bounded(1, 5), char('a' + r.bounded(26)))
                     + QByteArray(r.bounded(1, 5), char('A' + r.bounded(26)));
         }},
        {"control",
         [](QRandomGenerator &r) -> QByteArray {
             return r.bounded(2) ? QByteArray(1, char(r.bounded(32))) : pick(r, "aZ9\x7F@ ");
         }},
        {"binary short",
         [](QRandomGenerator &r) -> QByteArray { return binaryRun(r, r.bounded(1, 32)) + pick(r, "aZ9. "); }},
        {"binary long",
         [](QRandomGenerator &r) -> QByteArray { return binaryRun(r, r.bounded(32, 400)) + pick(r, "aZ9. "); }},
    };
    return list;
}

QByteArray contentOf(const Piece &piece, quint32 seed, int minimumLength)
{
    QRandomGenerator random(seed);
    QByteArray content;
    while (content.size() < minimumLength)
        content += piece(random);
    return content;
}

// The longest prefix of content whose symbol is no larger than size.
QByteArray longestPrefixFitting(const QByteArray &content, const Aztec::SymbolSize &size)
{
    const AztecBarcode encoder;
    int low = 0;
    int high = content.size();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        const Aztec::SymbolSize chosen = Aztec::sizeFor(encoder.aztecEncode(content.left(middle)).size());
        if (chosen.isValid() && orderOf(chosen) <= orderOf(size))
            low = middle;
        else
            high = middle - 1;
    }
    return content.left(low);
}

// Skips when only a reader the build was not given reads the symbol right; callers check
// nothing after it.
void verifyRoundTrip(const QVariant &content, const QByteArray &expected, int expectedSide = 0)
{
    AztecBarcode aztec;
    TestSupport::setContent(aztec, content);
    const QImage image = TestSupport::enlarged(aztec, 2);
    QVERIFY2(!image.isNull(), TestSupport::describe(expected).constData());
    const QImage symbol = aztec.toImage(aztec.trueMinimumSize());
    if (expectedSide > 0)
        QCOMPARE(symbol.width(), expectedSide);

    const TestSupport::Decoded decoded = TestSupport::decode(image, ZXing::BarcodeFormat::Aztec);
    QVERIFY2(decoded.valid, qPrintable(decoded.error + QLatin1String(": ") + TestSupport::describe(expected)));
    if (!decoded.missingReader.isEmpty()) {
        QVERIFY2(TestSupport::zxing3Decoder().isEmpty(),
                 qPrintable(QLatin1String("left unchecked, though the build reads it again with ")
                            + TestSupport::zxing3Decoder()));
        QSKIP(qPrintable(decoded.missingReader));
    }
    QVERIFY2(decoded.bytes == expected,
             QByteArray(TestSupport::describe(expected) + " decoded as " + TestSupport::describe(decoded.bytes))
                 .constData());
    // Text goes behind its ECI, which the reader follows.
    if (content.userType() == QMetaType::QString)
        QCOMPARE(decoded.text, content.toString());
}

void verifyRoundTrip(const QByteArray &content, int expectedSide = 0)
{
    verifyRoundTrip(content, content, expectedSide);
}

} // namespace

class TestAztecRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of content at the largest amount that each produced size holds.
    void everySize_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("side");
        const QVector<Aztec::SymbolSize> sizes = producedSizes();
        quint32 seed = 1;
        for (const auto &kind : kinds()) {
            const QByteArray all = contentOf(kind.second, seed++, 4000);
            for (const Aztec::SymbolSize &size : sizes) {
                QTest::addRow("%s, %s %d", kind.first, size.compact ? "compact" : "full", size.layerCount)
                    << longestPrefixFitting(all, size) << size.side();
            }
        }
    }
    void everySize()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, side);
        QVERIFY(!content.isEmpty());
        verifyRoundTrip(content, side);
    }

    void largestContents_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("3842 digits") << QByteArray(3842, '7');
        QTest::newRow("3075 upper case") << QByteArray(3075, 'Q');
        QTest::newRow("3074 lower case") << QByteArray(3074, 'q');
        QRandomGenerator random(1919);
        QTest::newRow("1919 high bytes") << binaryRun(random, 1919);
        QTest::newRow("1919 bytes 0xFF") << QByteArray(1919, '\xFF');
    }
    void largestContents()
    {
        QFETCH(QByteArray, content);
        // One more character no longer fits.
        AztecBarcode aztec;
        aztec.setData(content + content.right(1));
        QVERIFY(aztec.toImage(QSizeF(1000, 1000)).isNull());
        verifyRoundTrip(content, 151);
    }

    // Group separators (0x1D) where a reader may take them for an FNC1 in first position or for
    // one after an application indicator (a letter, or two digits): plain content, read back
    // byte for byte. GS1 symbols encode FNC1 otherwise (tst_gs1roundtrip).
    void groupSeparators_data()
    {
        QTest::addColumn<QVariant>("content");
        // '^' stands for the separator.
        const auto gs = [](const char *content) { return QVariant(QByteArray(content).replace('^', '\x1d')); };
        QTest::newRow("alone") << gs("^");
        QTest::newRow("first") << gs("^0112345678901231");
        QTest::newRow("first, twice") << gs("^^AB");
        QTest::newRow("second, after a letter") << gs("A^BC");
        QTest::newRow("second, after a digit") << gs("7^99");
        QTest::newRow("second, last") << gs("z^");
        QTest::newRow("third, after two digits") << gs("12^34");
        QTest::newRow("third, after two letters") << gs("AB^CD");
        QTest::newRow("third, after a digit and a letter") << gs("1A^2");
        QTest::newRow("fourth, after three digits") << gs("123^4");
        QTest::newRow("first, before bytes") << gs("^\xe9\xff\x80");
        QTest::newRow("after bytes") << gs("\xe9^\xe9");
        QTest::newRow("late") << gs("ABCDEFGH^12");
        QTest::newRow("first and late") << gs("^10ABC^21XYZ");
        QTest::newRow("first, long content") << QVariant(QByteArray("\x1d") + QByteArray(900, 'k'));
        // Text beyond Latin-1 goes as UTF-8 behind an ECI, which comes before the separator.
        QTest::newRow("first, after an ECI") << QVariant(QStringLiteral("\x1d\u20acuro"));
    }
    void groupSeparators()
    {
        QFETCH(QVariant, content);
        const bool text = content.userType() == QMetaType::QString;
        verifyRoundTrip(content, text ? content.toString().toUtf8() : content.toByteArray());
    }

    // Seeded random byte strings of random lengths, from all bytes or from printable
    // characters, up to the longest that fits.
    void randomContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QRandomGenerator random(24778);
        for (int i = 0; i < 300; ++i) {
            const bool printable = i % 3 == 0;
            QByteArray all;
            for (int k = 0; k < 4000; ++k)
                all += printable ? char(random.bounded(32, 127)) : char(random.bounded(256));
            const int longest = longestPrefixFitting(all, Aztec::SymbolSize{false, 32}).size();
            QTest::addRow("%d", i) << all.left(random.bounded(1, longest + 1));
        }
    }
    void randomContent()
    {
        QFETCH(QByteArray, content);
        verifyRoundTrip(content);
    }
};

QTEST_GUILESS_MAIN(TestAztecRoundTrip)
#include "tst_aztecroundtrip.moc"
