#include "decoder.h"
#include "zxingonedbarcode.h"
#include "zxingutil.h"

#include <QtTest>

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

using namespace Linvar;

namespace {

QImage symbolOf(const QVariant &content, const QColor &foreground = Qt::black,
                const QColor &background = Qt::white)
{
    ZXingOneDBarcode<ZXing::BarcodeFormat::EAN13> barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    TestSupport::setContent(barcode, content);
    return barcode.toImage(barcode.trueMinimumSize());
}

} // namespace

class TestEan13Barcode : public QObject
{
    Q_OBJECT

private slots:
    void encodes_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12 digits, check digit added") << QVariant(QStringLiteral("400638133393")) << "4006381333931";
        QTest::newRow("13 digits") << QVariant(QStringLiteral("4006381333931")) << "4006381333931";
        QTest::newRow("13 digits as bytes") << QVariant(QByteArray("5901234123457")) << "5901234123457";
        QTest::newRow("12 digits as bytes") << QVariant(QByteArray("000000000000")) << "0000000000000";
    }

    void encodes()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, expected);
        Ean13Barcode barcode;
        QCOMPARE(barcode.dimensions(), AbstractBarcode::DimensionsOneD);
        TestSupport::setContent(barcode, content);
        const QImage image = barcode.toImage(barcode.trueMinimumSize());
        const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13)
                                            .encode(expected.toStdWString(), 1, 1);
        QCOMPARE(image.size(), QSize(matrix.width(), 1));
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode, 3), ZXing::BarcodeFormat::EAN13);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, expected);
    }

    void textAndBytesGiveSameSymbol()
    {
        const QImage text = symbolOf(QStringLiteral("4006381333931"));
        QVERIFY(!text.isNull());
        QCOMPARE(symbolOf(QByteArray("4006381333931")), text);
        QCOMPARE(symbolOf(QStringLiteral("400638133393")), text);
    }

    void refused_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::newRow("wrong check digit") << QVariant(QStringLiteral("4006381333932"));
        QTest::newRow("letters") << QVariant(QStringLiteral("40063813339A"));
        QTest::newRow("11 digits") << QVariant(QStringLiteral("40063813339"));
        QTest::newRow("14 digits") << QVariant(QStringLiteral("40063813339310"));
        QTest::newRow("digits with a space") << QVariant(QStringLiteral("400638 333931"));
        QTest::newRow("Arabic-Indic digits") << QVariant(QString::fromUtf8("٤٠٠٦٣٨١٣٣٣٩٣"));
        QTest::newRow("bytes with NUL") << QVariant(QByteArray("40063813339\0", 12));
        QTest::newRow("high bytes") << QVariant(QByteArray(12, '\xb9'));
    }

    void refused()
    {
        QFETCH(QVariant, content);
        Ean13Barcode barcode;
        TestSupport::setContent(barcode, content);
        QVERIFY(barcode.toImage(QSizeF(10000, 100)).isNull());
        QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
        QCOMPARE(barcode.preferredSize(1.0), QSizeF(0, 50));
    }

    void coloursDrawnOpaque()
    {
        const QColor foreground(0, 100, 0, 60);
        const QColor background(250, 250, 200, 0);
        const QImage image = symbolOf(QStringLiteral("4006381333931"), foreground, background);
        QVERIFY(!image.isNull());
        bool darkSeen = false;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, 0);
            QVERIFY(pixel == foreground.rgb() || pixel == background.rgb());
            darkSeen = darkSeen || pixel == foreground.rgb();
        }
        QVERIFY(darkSeen);
        // The writer's quiet zone: the row starts and ends with space.
        QCOMPARE(image.pixel(0, 0), background.rgb());
        QCOMPARE(image.pixel(image.width() - 1, 0), background.rgb());
    }
};

QTEST_GUILESS_MAIN(TestEan13Barcode)
#include "tst_ean13barcode.moc"
