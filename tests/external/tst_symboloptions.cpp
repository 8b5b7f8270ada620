// SPDX-License-Identifier: BSD-3-Clause
#include "aztecbarcode.h"
#include "datamatrixbarcode.h"
#include "decoder.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"

#include <QtTest>

using namespace Linvar;

namespace {

// The QR version test relies on this text needing version 5, so a longer or shorter sample can
// change the sides expected there.
const QString Sample = QStringLiteral("Options change the symbol, not its content: 0123456789");

// The content stays in the barcode afterwards. Tests rely on that when they call readBack() or
// change a setting and ask for the image again without giving the content anew.
QImage imageOf(AbstractBarcode &barcode, const QString &content = Sample)
{
    barcode.setData(content);
    return barcode.toImage(barcode.trueMinimumSize());
}

// Sets no content of its own, so imageOf() or TestSupport::setContent() must have run on the same
// barcode before.
TestSupport::Decoded readBack(AbstractBarcode &barcode, ZXing::BarcodeFormat format)
{
    return TestSupport::decode(TestSupport::enlarged(barcode, 3), format);
}

} // namespace

// The error-correction, version, shape and layer settings of the matrix symbologies: each
// reads back with the setting the reader sees, and content they cannot hold is refused.
class TestSymbolOptions : public QObject
{
    Q_OBJECT

private slots:
    void qrErrorCorrection_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("expected");
        // The enum values travel as int, which Qt Test can store in a column without registering
        // the enum type. The test casts them back.
        QTest::newRow("L") << int(QRCodeBarcode::ErrorCorrectionL) << "L";
        QTest::newRow("M") << int(QRCodeBarcode::ErrorCorrectionM) << "M";
        QTest::newRow("Q") << int(QRCodeBarcode::ErrorCorrectionQ) << "Q";
        QTest::newRow("H") << int(QRCodeBarcode::ErrorCorrectionH) << "H";
    }

    void qrErrorCorrection()
    {
        QFETCH(int, level);
        QFETCH(QString, expected);
        // The three contents cover plain text, bytes with control characters and text that needs
        // an ECI. The chosen level has to hold for each of them, including the control bytes,
        // which would get L if no level were set.
        for (const QVariant &content : {QVariant(Sample), QVariant(QByteArray("\x01\x02 bytes", 8)),
                                        QVariant(QString::fromUtf8("Grüße"))}) {
            QRCodeBarcode barcode;
            barcode.setErrorCorrection(QRCodeBarcode::ErrorCorrection(level));
            QCOMPARE(int(barcode.errorCorrection()), level);
            TestSupport::setContent(barcode, content);
            const TestSupport::Decoded decoded = readBack(barcode, ZXing::BarcodeFormat::QRCode);
            QVERIFY2(decoded.valid, qPrintable(decoded.error));
            QCOMPARE(decoded.ecLevel, expected);
            if (content.userType() == QMetaType::QString)
                QCOMPARE(decoded.text, content.toString());
            else
                QCOMPARE(decoded.bytes, content.toByteArray());
        }
    }

    // Short content gets Q automatically, so asking for Q changes nothing.
    void qrAutomaticIsQForShortContent()
    {
        QRCodeBarcode automatic;
        QRCodeBarcode q;
        q.setErrorCorrection(QRCodeBarcode::ErrorCorrectionQ);
        QCOMPARE(imageOf(q), imageOf(automatic));
    }

    void qrMinimumVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("side"); // modules, quiet zone included
        // Version v measures 4v + 17 modules a side, and the quiet zone adds four on both sides:
        // version 5 gives 37 + 8 = 45, version 40 gives 177 + 8 = 185.
        QTest::newRow("automatic") << 0 << 4 * 5 + 17 + 8;
        // The setting is a lower bound, so asking for version 1 neither shrinks the symbol nor
        // makes the content fail.
        QTest::newRow("1, content needs 5") << 1 << 4 * 5 + 17 + 8;
        QTest::newRow("10") << 10 << 4 * 10 + 17 + 8;
        QTest::newRow("40") << 40 << 177 + 8;
    }

    void qrMinimumVersion()
    {
        QFETCH(int, version);
        QFETCH(int, side);
        QRCodeBarcode barcode;
        barcode.setMinimumVersion(version);
        barcode.setMinimumVersion(41); // ignored
        // The value out of range must leave the earlier setting standing rather than reset or
        // clamp it.
        QCOMPARE(barcode.minimumVersion(), version);
        QCOMPARE(imageOf(barcode).size(), QSize(side, side));
        const TestSupport::Decoded decoded = readBack(barcode, ZXing::BarcodeFormat::QRCode);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, Sample);
    }

    // 3100 digits are more than version 40 holds at H (3057) but fit at L (7089).
    void qrRefusesWhatTheLevelCannotHold()
    {
        QRCodeBarcode barcode;
        barcode.setErrorCorrection(QRCodeBarcode::ErrorCorrectionH);
        QVERIFY(imageOf(barcode, QString(3100, QLatin1Char('7'))).isNull());
        QCOMPARE(barcode.errorString(), QStringLiteral("The content does not fit in a QR Code symbol at level H."));
        // Only the level changes here, the 3100 digits are still set. The new setting must
        // therefore discard the earlier failure and clear its message.
        barcode.setErrorCorrection(QRCodeBarcode::ErrorCorrectionL);
        QVERIFY(!barcode.toImage(barcode.trueMinimumSize()).isNull());
        QVERIFY(barcode.errorString().isEmpty());
    }

    void dataMatrixShape_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QSize>("size"); // modules, margin included
        // QSize takes the width first. The margin is two modules on each side, hence the 4 added
        // to both; the rectangular symbols are wider than high.
        QTest::newRow("square") << int(DataMatrixBarcode::ShapeSquare) << "ABCDEFGHIJ" << QSize(16 + 4, 16 + 4);
        QTest::newRow("rectangular") << int(DataMatrixBarcode::ShapeRectangular) << "ABCDEFGHIJ"
                                     << QSize(32 + 4, 8 + 4);
        // Data Matrix packs two digits into one code word, so six digits take three and fit the
        // smallest rectangle, which holds five.
        QTest::newRow("rectangular, 8 x 18")
            << int(DataMatrixBarcode::ShapeRectangular) << "123456" << QSize(18 + 4, 8 + 4);
    }

    void dataMatrixShape()
    {
        QFETCH(int, shape);
        QFETCH(QString, content);
        QFETCH(QSize, size);
        DataMatrixBarcode barcode;
        barcode.setShape(DataMatrixBarcode::Shape(shape));
        QCOMPARE(int(barcode.shape()), shape);
        QCOMPARE(imageOf(barcode, content).size(), size);
        const TestSupport::Decoded decoded = readBack(barcode, ZXing::BarcodeFormat::DataMatrix);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, content);
    }

    // Automatic takes whichever of the two shapes gives the smaller symbol.
    void dataMatrixAutomaticShape()
    {
        for (const int length : {3, 10, 20, 30, 40}) {
            const QString content(length, QLatin1Char('x'));
            // Left at its default shape, which has to be square for the comparisons below to mean
            // anything.
            DataMatrixBarcode square;
            DataMatrixBarcode rectangular;
            rectangular.setShape(DataMatrixBarcode::ShapeRectangular);
            DataMatrixBarcode automatic;
            automatic.setShape(DataMatrixBarcode::ShapeAutomatic);
            const QImage a = imageOf(automatic, content);
            const QImage s = imageOf(square, content);
            const QImage r = imageOf(rectangular, content);
            const auto area = [](const QImage &image) { return image.width() * image.height(); };
            QVERIFY(!a.isNull());
            QVERIFY(a == s || a == r);
            // A null image has an area of 0 and would always win the minimum, so the rectangle
            // counts only if it could hold the content.
            QCOMPARE(area(a), r.isNull() ? area(s) : std::min(area(s), area(r)));
        }
        // 96 digits: 48 × 16 where the square takes 32 × 32 (two modules of margin all round).
        DataMatrixBarcode automatic;
        automatic.setShape(DataMatrixBarcode::ShapeAutomatic);
        // 96 digits take 48 code words, and the 48 × 16 rectangle holds 49. With the margin that
        // is 52 × 20 = 1040 modules against 36 × 36 = 1296 for the square.
        QCOMPARE(imageOf(automatic, QString(96, QLatin1Char('7'))).size(), QSize(52, 20));
        const TestSupport::Decoded decoded = readBack(automatic, ZXing::BarcodeFormat::DataMatrix);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QString(96, QLatin1Char('7')));
        DataMatrixBarcode square;
        QCOMPARE(imageOf(square, QString(96, QLatin1Char('7'))).size(), QSize(36, 36));
    }

    void dataMatrixRectangularRefusesLongContent()
    {
        DataMatrixBarcode barcode;
        barcode.setShape(DataMatrixBarcode::ShapeRectangular);
        // The largest rectangle holds 49 code words, far fewer than 200 letters need even at three
        // letters to two code words.
        QVERIFY(imageOf(barcode, QString(200, QLatin1Char('x'))).isNull());
        QCOMPARE(barcode.errorString(),
                 QStringLiteral("The content does not fit in a rectangular Data Matrix symbol."));
    }

    // Each level reads back with a larger share of error-correction code words than the level
    // below (the reader gives the share, not the level); the highest gives a larger symbol than
    // the lowest.
    void pdf417ErrorCorrectionLevel()
    {
        // Starting below zero lets level 0 pass the strict comparison whatever share the reader
        // reports.
        int lastShare = -1;
        for (int level = 0; level <= 8; ++level) {
            Pdf417Barcode barcode;
            barcode.setErrorCorrectionLevel(level);
            QCOMPARE(barcode.errorCorrectionLevel(), level);
            const QImage image = imageOf(barcode);
            QVERIFY2(!image.isNull(), qPrintable(barcode.errorString()));
            const TestSupport::Decoded decoded = readBack(barcode, ZXing::BarcodeFormat::PDF417);
            QVERIFY2(decoded.valid, qPrintable(decoded.error));
            QCOMPARE(decoded.text, Sample);
            QVERIFY2(decoded.ecLevel.endsWith(QLatin1Char('%')), qPrintable(decoded.ecLevel));
            // The share is read as text such as "23%". The check above makes sure that the
            // character cut off is the percent sign and not a digit.
            const int share = decoded.ecLevel.chopped(1).toInt();
            QVERIFY2(share > lastShare, qPrintable(decoded.ecLevel));
            lastShare = share;
        }
        Pdf417Barcode low;
        low.setErrorCorrectionLevel(0);
        Pdf417Barcode high;
        high.setErrorCorrectionLevel(8);
        // Areas are compared because extra code words can add rows, columns or both.
        QVERIFY(imageOf(high).width() * imageOf(high).height() > imageOf(low).width() * imageOf(low).height());
    }

    void pdf417LevelTooHighForContent()
    {
        Pdf417Barcode barcode;
        barcode.setErrorCorrectionLevel(8);
        // Level 8 spends 512 of at most 928 code words on correction, leaving 416. A thousand
        // letters at two to a code word need about 500.
        QVERIFY(imageOf(barcode, QString(1000, QLatin1Char('x'))).isNull());
        QVERIFY2(barcode.errorString().startsWith(
                     QStringLiteral("The content does not fit in a PDF417 symbol")),
                 qPrintable(barcode.errorString()));
    }

    void aztecMinimumLayers_data()
    {
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("side"); // modules, from the size table of ISO/IEC 24778
        // Compact symbols measure 11 + 4n modules for n layers: 15, 23 and 27 here. No quiet zone
        // is added to the expected sides.
        QTest::newRow("automatic: compact 1") << 0 << 15;
        QTest::newRow("compact 3") << 3 << 23;
        QTest::newRow("compact 4") << 4 << 27;
        // Full symbols measure 15 + 4n, plus two modules for each further pair of reference grid
        // lines: 35 + 2 = 37 for 5 layers, 63 + 4 = 67 for 12 and 103 + 6 = 109 for 22.
        QTest::newRow("full 5") << 5 << 37;
        QTest::newRow("full 12") << 12 << 67;
        QTest::newRow("full 22") << 22 << 109;
    }

    void aztecMinimumLayers()
    {
        QFETCH(int, layers);
        QFETCH(int, side);
        AztecBarcode barcode;
        barcode.setMinimumLayers(layers);
        QCOMPARE(barcode.minimumLayers(), layers);
        QCOMPARE(imageOf(barcode, QStringLiteral("AZTEC")).size(), QSize(side, side));
        const TestSupport::Decoded decoded = readBack(barcode, ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("AZTEC"));
    }

    void aztecErrorCorrectionPercent()
    {
        AztecBarcode standard;
        const QImage usual = imageOf(standard);
        AztecBarcode explicitDefault;
        // Setting 23 explicitly must give the same image as setting nothing, which pins the
        // default share.
        explicitDefault.setErrorCorrectionPercent(23);
        QCOMPARE(imageOf(explicitDefault), usual);
        int previousSide = 0;
        for (const int percent : {5, 23, 50, 90}) {
            AztecBarcode barcode;
            barcode.setErrorCorrectionPercent(percent);
            barcode.setErrorCorrectionPercent(91); // ignored
            QCOMPARE(barcode.errorCorrectionPercent(), percent);
            const QImage image = imageOf(barcode);
            // Symbols grow in whole layers, so a higher share may leave the side unchanged. Only
            // the two extremes, compared at the end, must differ.
            QVERIFY(image.width() >= previousSide);
            previousSide = image.width();
            const TestSupport::Decoded decoded = readBack(barcode, ZXing::BarcodeFormat::Aztec);
            QVERIFY2(decoded.valid, qPrintable(decoded.error));
            QCOMPARE(decoded.text, Sample);
        }
        AztecBarcode low;
        low.setErrorCorrectionPercent(5);
        AztecBarcode high;
        high.setErrorCorrectionPercent(90);
        QVERIFY(imageOf(high).width() > imageOf(low).width());
    }

    void aztecRefusesWhatTheShareLeavesNoRoomFor()
    {
        AztecBarcode barcode;
        barcode.setErrorCorrectionPercent(90);
        // The largest symbol, with 32 layers, has 19968 bits, and 90 % correction leaves about
        // 1997 for content. 1500 letters at five bits each need 7500.
        QVERIFY(imageOf(barcode, QString(1500, QLatin1Char('a'))).isNull());
        // The message ends with the share in force, so the setting must reach the error text as
        // well as the encoder.
        QVERIFY2(barcode.errorString().endsWith(QStringLiteral("with 90 % error correction.")),
                 qPrintable(barcode.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestSymbolOptions)
#include "tst_symboloptions.moc"
