// SPDX-License-Identifier: BSD-3-Clause
#include "decoder.h"
#include "ean13barcode.h"

#include <QPainter>
#include <QtTest>

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

using namespace Linvar;

namespace {

constexpr int LeftQuietZone = 11; // modules, as GS1 requires
constexpr int RightQuietZone = 7;
// 3 for the left guard, 6 * 7 = 42, 5 for the centre guard, 42 again and 3 for the right guard:
// 95. The first of the thirteen digits has no modules of its own; it is carried by the parity
// pattern of the left half.
constexpr int SymbolModules = 95; // guards and twelve digits of seven modules

// Draws at trueMinimumSize(), which for this symbol is one pixel per module and a single row, so
// tests read modules with pixel(x, 0).
QImage symbolOf(const QVariant &content, const QColor &foreground = Qt::black, const QColor &background = Qt::white)
{
    Ean13Barcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    TestSupport::setContent(barcode, content);
    return barcode.toImage(barcode.trueMinimumSize());
}

} // namespace

// The slots with a _data partner run once per row. The others check one fixed number, mostly on
// the one-row image that symbolOf() returns.
class TestEan13Barcode : public QObject
{
    Q_OBJECT

private slots:
    void encodes_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("expected");
        // Weights 1 and 3 alternate from the left: 20 * 1 + 23 * 3 = 89, and 1 more reaches the
        // next multiple of ten, so the check digit is 1.
        QTest::newRow("12 digits, check digit added") << QVariant(QStringLiteral("400638133393")) << "4006381333931";
        QTest::newRow("13 digits") << QVariant(QStringLiteral("4006381333931")) << "4006381333931";
        QTest::newRow("13 digits as bytes") << QVariant(QByteArray("5901234123457")) << "5901234123457";
        // The weighted sum is 0, already a multiple of ten. The check digit must then be 0; a
        // plain 10 - sum % 10 would give 10.
        QTest::newRow("12 digits as bytes") << QVariant(QByteArray("000000000000")) << "0000000000000";
        QTest::newRow("ISBN-13") << QVariant(QStringLiteral("9780201379624")) << "9780201379624";
    }

    void encodes()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, expected);
        Ean13Barcode barcode;
        QCOMPARE(barcode.dimensions(), AbstractBarcode::DimensionsOneD);
        TestSupport::setContent(barcode, content);
        const QImage image = barcode.toImage(barcode.trueMinimumSize());
        // 11 + 95 + 7 = 113 pixels wide and one high.
        QCOMPARE(image.size(), QSize(LeftQuietZone + SymbolModules + RightQuietZone, 1));
        QVERIFY(barcode.errorString().isEmpty());
        // Between the quiet zones, the writer's modules.
        const ZXing::BitMatrix matrix =
            ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(0).encode(expected.toStdWString(), 1, 1);
        // Confirms that the writer added no margin and uses one column per module, so that x below
        // means the same module in both.
        QCOMPARE(matrix.width(), SymbolModules);
        for (int x = 0; x < SymbolModules; ++x)
            QCOMPARE(image.pixel(LeftQuietZone + x, 0) == qRgb(0, 0, 0), matrix.get(x, 0));
        // Reading the symbol back is a second check, independent of the comparison with the
        // writer's modules.
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode, 3), ZXing::BarcodeFormat::EAN13);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, expected);
    }

    // GS1: at least 11 modules of space before the first bar and 7 after the last.
    void quietZonesAsGs1Requires()
    {
        const QImage image = symbolOf(QStringLiteral("4006381333931"));
        QCOMPARE(image.width(), LeftQuietZone + SymbolModules + RightQuietZone);
        const QRgb space = qRgb(255, 255, 255);
        const QRgb bar = qRgb(0, 0, 0);
        // -1 stands for no bar seen yet. If none were found, the comparison with LeftQuietZone
        // below would fail.
        int firstBar = -1;
        int lastBar = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, 0) == bar) {
                // Overwritten at each bar, so it ends on the last one, while firstBar is set just
                // once.
                lastBar = x;
                if (firstBar < 0)
                    firstBar = x;
            } else {
                // Anything that is not a bar must be pure white, so blended edge pixels fail here.
                QCOMPARE(image.pixel(x, 0), space);
            }
        }
        QCOMPARE(firstBar, LeftQuietZone);
        // The last bar is expected at x = 11 + 95 - 1 = 105 in an image 113 wide, which leaves 112
        // - 105 = 7 modules.
        QCOMPARE(image.width() - 1 - lastBar, RightQuietZone);
    }

    // On a grey page the reader finds the symbol's edges only where its quiet zones are wide
    // enough; narrower ones join the grey.
    void readsOnGreyPage()
    {
        Ean13Barcode barcode;
        barcode.setData(QStringLiteral("4006381333931"));
        const QImage symbol = TestSupport::enlarged(barcode, 3);
        QVERIFY(!symbol.isNull());
        // Leaves 60 pixels of grey at the left and right and 20 above and below, matching the
        // offset at which the symbol is drawn.
        QImage page(symbol.width() + 120, symbol.height() + 40, QImage::Format_ARGB32);
        page.fill(qRgb(128, 128, 128));
        {
            // The inner block ends the painter before the page is read by the decoder.
            QPainter painter(&page);
            painter.drawImage(60, 20, symbol);
        }
        const TestSupport::Decoded decoded = TestSupport::decode(page, ZXing::BarcodeFormat::EAN13, 0);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("4006381333931"));
    }

    void textAndBytesGiveSameSymbol()
    {
        const QImage text = symbolOf(QStringLiteral("4006381333931"));
        QVERIFY(!text.isNull());
        QCOMPARE(symbolOf(QByteArray("4006381333931")), text);
        // The computed check digit is 1, so twelve digits must give the very same image as all
        // thirteen.
        QCOMPARE(symbolOf(QStringLiteral("400638133393")), text);
    }

    // Every refusal says what is wrong; the fragment is the part of the reason that names it.
    void refused_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong check digit")
            << QVariant(QStringLiteral("4006381333932")) << "check digit of 400638133393 is 1, not 2";
        QTest::newRow("wrong check digit as bytes")
            << QVariant(QByteArray("5901234123450")) << "check digit of 590123412345 is 7, not 0";
        // Twelve characters, a valid length, so the letter is the only thing to object to.
        QTest::newRow("letters") << QVariant(QStringLiteral("40063813339A")) << "character 'A' (U+0041)";
        QTest::newRow("11 digits") << QVariant(QStringLiteral("40063813339")) << "has 11 characters";
        QTest::newRow("14 digits") << QVariant(QStringLiteral("40063813339310")) << "has 14 characters";
        QTest::newRow("digits with a space") << QVariant(QStringLiteral("400638 333931")) << "character ' ' (U+0020)";
        // Unicode counts these as decimal digits and QChar::isDigit() accepts them, so a check
        // based on it would let them through. U+0664 is the first character.
        QTest::newRow("Arabic-Indic digits") << QVariant(QString::fromUtf8("٤٠٠٦٣٨١٣٣٣٩٣")) << "(U+0664)";
        // Eleven digits and a zero byte; the explicit length keeps the zero. The reason gives only
        // its code, as there is nothing printable to quote.
        QTest::newRow("bytes with NUL") << QVariant(QByteArray("40063813339\0", 12)) << "character U+0000";
        // The emoji is a surrogate pair in a QString. The reason must name the whole code point,
        // not one half of it.
        QTest::newRow("emoji") << QVariant(QString::fromUtf8("40063813339\xF0\x9F\x98\x80"))
                               << "character '\xF0\x9F\x98\x80' (U+1F600)";
        // Byte 0xB9 is reported as U+00B9, which is its Latin-1 reading.
        QTest::newRow("high bytes") << QVariant(QByteArray(12, '\xb9')) << "(U+00B9)";
        QTest::newRow("a million digits") << QVariant(QString(1000000, QLatin1Char('1'))) << "has 1000000 characters";
        QTest::newRow("a million bytes") << QVariant(QByteArray(1000000, '1')) << "has 1000000 characters";
    }

    void refused()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, reason);
        Ean13Barcode barcode;
        TestSupport::setContent(barcode, content);
        QVERIFY(barcode.toImage(QSizeF(10000, 100)).isNull());
        QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
        // Only the width drops to 0 for refused content; the height stays at the 50 that accepted
        // content also gets.
        QCOMPARE(barcode.preferredSize(1.0), QSizeF(0, 50));
        QVERIFY2(barcode.errorString().contains(reason), qPrintable(barcode.errorString()));
    }

    // The cache keeps the colours as given, alpha included.
    void translucentColoursKept()
    {
        // The background is fully transparent but keeps its RGB values, and the comparisons below
        // include them.
        const QColor foreground(0, 100, 0, 60);
        const QColor background(250, 250, 200, 0);
        const QImage image = symbolOf(QStringLiteral("4006381333931"), foreground, background);
        QVERIFY(!image.isNull());
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        int bars = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, 0);
            QVERIFY(pixel == foreground.rgba() || pixel == background.rgba());
            // The comparison adds 1 for a bar and 0 for a space.
            bars += pixel == foreground.rgba();
        }
        // Some modules must be bars, but not all 95, since the guards themselves contain spaces.
        QVERIFY(bars > 0 && bars < SymbolModules);
        QCOMPARE(image.pixel(0, 0), background.rgba());
        QCOMPARE(image.pixel(image.width() - 1, 0), background.rgba());
    }

    void preferredSizeDoublesBelowRatio2_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("factor");
        QTest::newRow("1.0") << 1.0 << 2;
        // Just under the limit and still doubled, so the ratio is not rounded to 2 before the
        // comparison.
        QTest::newRow("1.99") << 1.99 << 2;
        QTest::newRow("2.0") << 2.0 << 1;
    }

    void preferredSizeDoublesBelowRatio2()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, factor);
        Ean13Barcode barcode;
        barcode.setData(QStringLiteral("4006381333931"));
        const int width = LeftQuietZone + SymbolModules + RightQuietZone;
        // 2 * 113 = 226 wide below ratio 2 and 113 from there on; the height of 50 is not doubled.
        QCOMPARE(barcode.preferredSize(ratio), QSizeF(factor * width, 50));
        // The minimum size takes no ratio. Its height of 10 is separate from trueMinimumSize(),
        // which gives the one-row image in encodes().
        QCOMPARE(barcode.minimumSize(), QSizeF(width, 10));
    }
};

QTEST_GUILESS_MAIN(TestEan13Barcode)
#include "tst_ean13barcode.moc"
