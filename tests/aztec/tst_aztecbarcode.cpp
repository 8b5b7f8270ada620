#include "aztecbarcode.h"
#include "aztecsize_p.h"
#include "barcodefactory.h"
#include "decoder.h"

#include <QTest>

using namespace Linvar;

namespace {

// Rows of 'X' (dark) and '.' (light), top row first.
QStringList moduleMap(const QImage &image, QRgb dark)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x)
            row += image.pixel(x, y) == dark ? QLatin1Char('X') : QLatin1Char('.');
        rows.append(row);
    }
    return rows;
}

// Compares row by row so that a failure names the first wrong row.
void compareMaps(const QStringList &actual, const QStringList &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int row = 0; row < expected.size(); ++row)
        QVERIFY2(actual.at(row) == expected.at(row),
                 qPrintable(QStringLiteral("row %1: %2, expected %3").arg(row + 1).arg(actual.at(row), expected.at(row))));
}

QImage symbolOf(const QByteArray &content)
{
    AztecBarcode aztec;
    aztec.setData(content);
    return aztec.toImage(aztec.trueMinimumSize());
}

QImage symbolOf(const QString &content)
{
    AztecBarcode aztec;
    aztec.setData(content);
    return aztec.toImage(aztec.trueMinimumSize());
}

} // namespace

class TestAztecBarcode : public QObject
{
    Q_OBJECT

private slots:
    void moduleMapOfHelloWorld()
    {
        const QImage image = symbolOf(QStringLiteral("HELLO WORLD"));
        QCOMPARE(image.format(), QImage::Format_RGB32);
        compareMaps(moduleMap(image, qRgb(0, 0, 0)),
                    {
                        "..XXX...XXXX.XX",
                        ".XX..XXX.X.XXX.",
                        "..XX....X...XX.",
                        "X.XXXXXXXXXXXXX",
                        ".XXX.......XXX.",
                        "X..X.XXXXX.XXXX",
                        ".X.X.X...X.XX.X",
                        "X.XX.X.X.X.X.XX",
                        "X.XX.X...X.X.X.",
                        "XX.X.XXXXX.X.XX",
                        ".X.X.......X.XX",
                        "X..XXXXXXXXXXXX",
                        ".....XX...X..X.",
                        "..XX....X.XX.X.",
                        "...XX.X...X.X.X",
                    });
    }

    // Finder, orientation marks and the two grid lines through the centre, cut to the
    // smallest full symbol.
    void fullGrid()
    {
        AztecBarcode aztec;
        QImage canvas(151, 151, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        aztec.paintFullGrid(&canvas);
        compareMaps(moduleMap(aztec.cropAndScaleFull(&canvas, 1), qRgb(0, 0, 0)),
                    {
                        "...................",
                        ".........X.........",
                        "..XX............X..",
                        "..XXXXXXXXXXXXXXX..",
                        "...X...........X...",
                        "...X.XXXXXXXXX.X...",
                        "...X.X.......X.X...",
                        "...X.X.XXXXX.X.X...",
                        "...X.X.X...X.X.X...",
                        ".X.X.X.X.X.X.X.X.X.",
                        "...X.X.X...X.X.X...",
                        "...X.X.XXXXX.X.X...",
                        "...X.X.......X.X...",
                        "...X.XXXXXXXXX.X...",
                        "...X...........X...",
                        "...XXXXXXXXXXXXXX..",
                        "...................",
                        ".........X.........",
                        "...................",
                    });
    }

    // Away from the core the reference grid lines are dashed, dark on even positions.
    void fullGridLines()
    {
        AztecBarcode aztec;
        QImage canvas(151, 151, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        aztec.paintFullGrid(&canvas);
        const QRgb dark = qRgb(0, 0, 0);
        for (int k : {-64, -48, -32, -16, 0, 16, 32, 48, 64}) {
            for (int t = -74; t <= 74; ++t) {
                if (qMax(qAbs(k), qAbs(t)) <= 7)
                    continue;
                const bool expected = t % 2 == 0;
                QCOMPARE(canvas.pixel(75 + k, 75 + t) == dark, expected);
                QCOMPARE(canvas.pixel(75 + t, 75 + k) == dark, expected);
            }
        }
        QCOMPARE(canvas.pixel(75 + 17, 75 + 1) == dark, false);
        QCOMPARE(canvas.pixel(0, 75) == dark, false);
    }

    void imageSize_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("side");
        QTest::newRow("A") << QByteArray("A") << 15;
        QTest::newRow("94 letters") << QByteArray(94, 'A') << 31;
        QTest::newRow("3075 letters") << QByteArray(3075, 'A') << 151;
    }
    void imageSize()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, side);
        const QImage image = symbolOf(content);
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(image.format(), QImage::Format_RGB32);
    }

    void tooLarge_givesNullImageAndWarning()
    {
        AztecBarcode aztec;
        aztec.setData(QByteArray(3076, 'A'));
        QTest::ignoreMessage(QtWarningMsg, "data too large for Aztec code 15380");
        QVERIFY(aztec.toImage(QSizeF(1000, 1000)).isNull());
        // A failed encoding is retried, and warned about, on every request.
        QTest::ignoreMessage(QtWarningMsg, "data too large for Aztec code 15380");
        QCOMPARE(aztec.minimumSize(), QSizeF(-1, -1));
    }

    // A stream near the compact 4-layer limit that stuffs to more than 64 words cannot be
    // counted by the compact mode message; it goes into the full 4-layer symbol instead.
    void manyStuffedWords_takeFullSymbol_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("54 x 0xFF") << QByteArray(54, '\xFF');
        QTest::newRow("55 x 0xFF") << QByteArray(55, '\xFF');
        QTest::newRow("55 x 0x00") << QByteArray(55, '\0');
    }
    void manyStuffedWords_takeFullSymbol()
    {
        QFETCH(QByteArray, content);
        const AztecBarcode encoder;
        const BitVector stream = encoder.aztecEncode(content);
        QCOMPARE(aztecSize(stream.size()).compact, true);
        QCOMPARE(aztecSize(stream.size()).layerCount, 4);
        QVERIFY(encoder.bitStuffAndPad(stream, 8).size() / 8 > AztecCompactMaxDataWords);

        AztecBarcode aztec;
        aztec.setData(content);
        const QImage image = TestSupport::enlarged(aztec, 3);
        QCOMPARE(aztec.trueMinimumSize(), QSizeF(31, 31));
        const TestSupport::Decoded decoded = TestSupport::decode(image, ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, content);
    }

    // 64 stuffed words still fit the compact 4-layer symbol.
    void sixtyFourWords_stayCompact()
    {
        const QByteArray content(53, '\xFF');
        const AztecBarcode encoder;
        QCOMPARE(encoder.bitStuffAndPad(encoder.aztecEncode(content), 8).size() / 8, 64);
        AztecBarcode aztec;
        aztec.setData(content);
        QCOMPARE(aztec.trueMinimumSize(), QSizeF(27, 27));
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(aztec, 3), ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, content);
    }

    void latin1_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("U+00C4 is the byte 0xC4") << QStringLiteral("x\u00C4y") << QByteArray("x\xC4y");
        QTest::newRow("U+20AC becomes a question mark") << QStringLiteral("x\u20ACy") << QByteArray("x?y");
    }
    void latin1()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QImage image = symbolOf(text);
        QVERIFY(!image.isNull());
        QCOMPARE(image, symbolOf(bytes));
    }

    void colours()
    {
        AztecBarcode aztec;
        aztec.setData(QStringLiteral("HELLO WORLD"));
        aztec.setForegroundColor(QColor(0, 0, 200, 100));
        aztec.setBackgroundColor(QColor(250, 250, 0));
        const QImage image = aztec.toImage(aztec.trueMinimumSize());
        QVERIFY(!image.hasAlphaChannel());
        QCOMPARE(image.pixel(7, 7), qRgb(0, 0, 200));
        QCOMPARE(image.pixel(7, 8), qRgb(250, 250, 0));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixel(x, y) == qRgb(0, 0, 200) || image.pixel(x, y) == qRgb(250, 250, 0));
        }
    }

    void factory()
    {
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeAztec));
        QVERIFY(dynamic_cast<AztecBarcode *>(barcode.get()));
        QCOMPARE(barcode->dimensions(), AbstractBarcode::DimensionsTwoD);
    }
};

QTEST_GUILESS_MAIN(TestAztecBarcode)
#include "tst_aztecbarcode.moc"
