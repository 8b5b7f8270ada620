// SPDX-License-Identifier: BSD-3-Clause
#include "abstractbarcode_p.h"
#include "barcodefactory.h"
#include "decoder.h"

#include <QtTest>

#include <memory>

using namespace Linvar;

// QTest::addColumn and QFETCH carry their values through the meta-type system, which must know the
// type.
Q_DECLARE_METATYPE(Linvar::BarcodeType)
Q_DECLARE_METATYPE(QMargins)

namespace {

// Keeps the barcode together with its image, so that a test can still ask it for its settings
// after rendering. The unique_ptr makes the struct movable but not copyable.
struct Symbol {
    std::unique_ptr<AbstractBarcode> barcode;
    QImage image;
};

// Renders at the true minimum size, where one module is one pixel, so quiet zones can be compared
// as pixel counts. That size depends on the content, quiet zone and bar height, so it is asked for
// after they are set. The background is not white, which shows whether the zone is painted in the
// colour that was set. A quiet zone of -1 selects the symbology's own.
Symbol symbolOf(BarcodeType type, const QString &content, int quietZone, int barHeight = 1)
{
    Symbol s{std::unique_ptr<AbstractBarcode>(createBarcode(type)), QImage()};
    s.barcode->setBackgroundColor(QColor(255, 255, 200));
    s.barcode->setData(content);
    s.barcode->setQuietZone(quietZone);
    s.barcode->setBarHeight(barHeight);
    s.image = s.barcode->toImage(s.barcode->trueMinimumSize());
    return s;
}

// True when every pixel of image outside inner is the colour.
bool onlyColourOutside(const QImage &image, const QRect &inner, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inner.contains(x, y) && image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

class TestQuietZone : public QObject
{
    Q_OBJECT

private slots:
    // The margins are in the order left, top, right, bottom. Linear symbols have none above and
    // below, and EAN-13 and UPC-E have different ones left and right. Two other tests take their
    // rows from here, so a row added here runs in all three.
    void replacesTheSymbologysOwn_data()
    {
        QTest::addColumn<BarcodeType>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QMargins>("own"); // the default quiet zone in cache pixels
        QTest::newRow("QR Code") << TypeQRCode << "quiet" << QMargins(4, 4, 4, 4);
        QTest::newRow("Data Matrix") << TypeDataMatrix << "quiet" << QMargins(2, 2, 2, 2);
        QTest::newRow("Aztec") << TypeAztec << "quiet" << QMargins();
        QTest::newRow("PDF417") << TypePdf417 << "quiet" << QMargins(2, 2, 2, 2);
        QTest::newRow("Code 39") << TypeCode39 << "QUIET" << QMargins(10, 0, 10, 0);
        QTest::newRow("Code 93") << TypeCode93 << "QUIET" << QMargins(10, 0, 10, 0);
        QTest::newRow("Code 128") << TypeCode128 << "quiet" << QMargins(10, 0, 10, 0);
        QTest::newRow("EAN-13") << TypeEan13 << "400638133393" << QMargins(11, 0, 7, 0);
        QTest::newRow("EAN-8") << TypeEan8 << "9638507" << QMargins(7, 0, 7, 0);
        QTest::newRow("UPC-A") << TypeUpcA << "03600029145" << QMargins(9, 0, 9, 0);
        QTest::newRow("UPC-E") << TypeUpcE << "0425261" << QMargins(9, 0, 7, 0);
        QTest::newRow("ITF") << TypeItf << "15400141288763" << QMargins(10, 0, 10, 0);
        QTest::newRow("Codabar") << TypeCodabar << "A40156B" << QMargins(10, 0, 10, 0);
    }

    // The symbol between the quiet zones is the same pixels whatever the width; the zone is
    // the background colour only, on the sides the symbology has one.
    void replacesTheSymbologysOwn()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QString, content);
        QFETCH(QMargins, own);
        const Symbol original = symbolOf(type, content, -1);
        QVERIFY(!original.image.isNull());
        QCOMPARE(original.barcode->quietZone(), -1);
        // Cuts the default quiet zone off to get the bare symbol that every other width is
        // compared with. A wrong margin in the row would show up below as a wrong size.
        const QImage inner = original.image.copy(QRect(QPoint(), original.image.size()) - own);
        const bool linear = original.barcode->dimensions() == AbstractBarcode::DimensionsOneD;
        const QRgb quiet = QColor(255, 255, 200).rgba();
        // 1000 modules is the largest zone taken.
        for (const int zone : {0, 1, 7, 30, 1000}) {
            const Symbol s = symbolOf(type, content, zone);
            QCOMPARE(s.barcode->quietZone(), zone);
            // A quiet zone that is set is the same on both sides, even where the default is not:
            // EAN-13 with 7 gets 7 left and right instead of 11 and 7. Only matrix and stacked
            // symbols get it above and below too.
            const QMargins m = linear ? QMargins(zone, 0, zone, 0) : QMargins(zone, zone, zone, zone);
            QCOMPARE(s.image.size(), inner.size().grownBy(m));
            const QRect innerRect = QRect(QPoint(), s.image.size()) - m;
            // Both sides are converted to one format, so that the pixels decide and not the way an
            // image is stored.
            QCOMPARE(s.image.copy(innerRect).convertToFormat(QImage::Format_ARGB32),
                     inner.convertToFormat(QImage::Format_ARGB32));
            QVERIFY(onlyColourOutside(s.image, innerRect, quiet));
        }
        // Back to the default gives the original pixels again.
        const Symbol back = symbolOf(type, content, -1);
        QCOMPARE(back.image, original.image);
    }

    void refusesOutOfRangeValues()
    {
        std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeQRCode));
        // A valid value goes in first, so that the check afterwards can tell a refused value from
        // one that was clamped or reset to the default.
        barcode->setQuietZone(3);
        // One step beyond each end: -1 is still valid as the default, and MaxQuietZone itself is
        // accepted.
        for (const int bad : {-2, AbstractBarcode::MaxQuietZone + 1})
            barcode->setQuietZone(bad);
        QCOMPARE(barcode->quietZone(), 3);
        barcode->setBarHeight(20);
        // Unlike the quiet zone, a bar height of 0 is refused; the least is 1.
        for (const int bad : {0, -1, AbstractBarcode::MaxBarHeight + 1})
            barcode->setBarHeight(bad);
        QCOMPARE(barcode->barHeight(), 20);
    }

    void barHeight_data()
    {
        QTest::addColumn<BarcodeType>("type");
        QTest::addColumn<QString>("content");
        QTest::newRow("Code 128") << TypeCode128 << "bars";
        QTest::newRow("Code 39") << TypeCode39 << "BARS";
        QTest::newRow("EAN-13") << TypeEan13 << "400638133393";
        QTest::newRow("EAN-13 with add-on") << TypeEan13 << "400638133393 12";
        QTest::newRow("UPC-E") << TypeUpcE << "0425261";
        QTest::newRow("ITF") << TypeItf << "15400141288763";
        QTest::newRow("Codabar") << TypeCodabar << "A40156B";
        QTest::newRow("Code 93") << TypeCode93 << "BARS";
        // The one row here that needs libzint; barHeight() skips it in a build without.
        QTest::newRow("DataBar, through libzint") << TypeDataBar << "0950110153000";
    }

    // Every row of a tall linear symbol is the one row of the default, with or without a
    // quiet zone of its own, and it still reads.
    void barHeight()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QString, content);
        if (!isBarcodeTypeAvailable(type))
            QSKIP("This build has no libzint.");
        // The same quiet zone for both, so that they differ in bar height only and have the same
        // width.
        const Symbol row = symbolOf(type, content, 3);
        const Symbol tall = symbolOf(type, content, 3, 40);
        QCOMPARE(tall.barcode->barHeight(), 40);
        // The bar height is in modules, and at one pixel a module 40 of them give 40 rows.
        QCOMPARE(tall.image.size(), QSize(row.image.width(), 40));
        for (int y = 0; y < 40; ++y)
            QCOMPARE(tall.image.copy(0, y, tall.image.width(), 1), row.image);
        // Only the width is enlarged, to three pixels a module; the 40 rows are already there.
        QVERIFY(TestSupport::decode(tall.image.scaled(tall.image.width() * 3, 40)).valid);
    }

    // The bar height is a setting of linear symbols. A matrix symbol accepts the value but must
    // come out with the same pixels.
    void barHeight_leavesMatrixSymbolsAlone()
    {
        const Symbol flat = symbolOf(TypeQRCode, QStringLiteral("matrix"), -1);
        const Symbol tall = symbolOf(TypeQRCode, QStringLiteral("matrix"), -1, 40);
        QCOMPARE(tall.image, flat.image);
    }

    void paintsInItsFrame_data()
    {
        // Takes over the rows of the first test and adds two types drawn through libzint, which
        // paintsInItsFrame() skips where the build has none.
        replacesTheSymbologysOwn_data();
        QTest::newRow("Code 11, through libzint") << TypeCode11 << "123-45" << QMargins(10, 0, 10, 0);
        QTest::newRow("MaxiCode, through libzint") << TypeMaxiCode << "quiet" << QMargins(6, 6, 6, 6);
    }

    // Each generator of this library paints its symbol straight into the quiet zone and rows
    // asked for; the framing after painting, a second copy of the image, is for subclasses
    // outside it.
    void paintsInItsFrame()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QString, content);
        if (!isBarcodeTypeAvailable(type))
            QSKIP("This build has no libzint.");
        // The bar height of 2 differs from the default of 1, so the rows of a linear symbol have
        // to be painted by the generator as well, even where the quiet zone is the default.
        for (const int quietZone : {-1, 0, 5}) {
            const Symbol s = symbolOf(type, content, quietZone, 2);
            QVERIFY(!s.image.isNull());
            // Nothing public tells the two ways apart, as their pixels are meant to be equal, so
            // the flag is read from the private class. It is read after symbolOf() has rendered
            // the image.
            QVERIFY2(AbstractBarcodePrivate::get(s.barcode.get())->m_framed, qPrintable(QString::number(quietZone)));
        }
    }

    void zeroQuietZone_stillReadsWithMarginAdded_data() { replacesTheSymbologysOwn_data(); }

    void zeroQuietZone_stillReadsWithMarginAdded()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QString, content);
        Symbol s = symbolOf(type, content, 0);
        const QImage big = TestSupport::enlarged(*s.barcode, 3);
        const TestSupport::Decoded decoded = TestSupport::decode(big, ZXing::BarcodeFormat::None, 30);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        // Only the beginning is compared, because the reader also returns the check digit that the
        // barcode added: 400638133393 is read as 4006381333931.
        QCOMPARE(decoded.text.left(content.size()), content);
    }
};

QTEST_GUILESS_MAIN(TestQuietZone)
#include "tst_quietzone.moc"
