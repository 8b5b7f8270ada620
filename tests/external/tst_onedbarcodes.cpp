// SPDX-License-Identifier: BSD-3-Clause
#include "barcodefactory.h"
#include "decoder.h"
#include "gs1_p.h"
#include "onedcontent_p.h"
#include "zxingutil_p.h"

#include <QtTest>

#include <memory>

using namespace Linvar;

Q_DECLARE_METATYPE(Linvar::BarcodeType)
Q_DECLARE_METATYPE(ZXing::BarcodeFormat)
Q_DECLARE_METATYPE(Linvar::ZXingUtil::WriterFormat)

namespace {

std::unique_ptr<AbstractBarcode> barcodeFor(BarcodeType type, const QVariant &content)
{
    std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
    TestSupport::setContent(*barcode, content);
    return barcode;
}

// Columns of background before the first bar and after the last of a one-row image.
QPair<int, int> quietZones(const QImage &row)
{
    const QRgb bar = qRgb(0, 0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < row.width(); ++x) {
        if (row.pixel(x, 0) == bar) {
            last = x;
            if (first < 0)
                first = x;
        }
    }
    return {first, row.width() - 1 - last};
}

} // namespace

// EAN-8, UPC-A, UPC-E, ITF and Codabar through the zxing-cpp writer.
class TestOneDBarcodes : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<BarcodeType>("type");
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<ZXing::BarcodeFormat>("format");
        QTest::addColumn<QString>("expected"); // as the reader gives it
        QTest::addColumn<int>("left");         // quiet zone in modules
        QTest::addColumn<int>("right");
        using F = ZXing::BarcodeFormat;
        QTest::newRow("EAN-8, check digit added")
            << TypeEan8 << QVariant(QStringLiteral("9638507")) << F::EAN8 << "96385074" << 7 << 7;
        QTest::newRow("EAN-8 as bytes")
            << TypeEan8 << QVariant(QByteArray("96385074")) << F::EAN8 << "96385074" << 7 << 7;
        QTest::newRow("UPC-A, check digit added")
            << TypeUpcA << QVariant(QStringLiteral("03600029145")) << F::UPCA << "036000291452" << 9 << 9;
        QTest::newRow("UPC-A") << TypeUpcA << QVariant(QStringLiteral("012345678905")) << F::UPCA
                               << "012345678905" << 9 << 9;
        QTest::newRow("UPC-E, check digit added")
            << TypeUpcE << QVariant(QStringLiteral("0425261")) << F::UPCE << "04252614" << 9 << 7;
        QTest::newRow("UPC-E, number system 1")
            << TypeUpcE << QVariant(QStringLiteral("1234567")) << F::UPCE << "12345670" << 9 << 7;
        QTest::newRow("UPC-E ending in 3")
            << TypeUpcE << QVariant(QStringLiteral("0123453")) << F::UPCE
            << "0123453" + QString::number(Gs1::checkDigit(QStringLiteral("01230000045"))) << 9 << 7;
        QTest::newRow("ITF-14") << TypeItf << QVariant(QStringLiteral("15400141288763")) << F::ITF
                                << "15400141288763" << 10 << 10;
        QTest::newRow("ITF, leading zeros")
            << TypeItf << QVariant(QByteArray("000012")) << F::ITF << "000012" << 10 << 10;
        QTest::newRow("ITF, 80 digits") << TypeItf << QVariant(QString(80, QLatin1Char('7'))) << F::ITF
                                        << QString(80, QLatin1Char('7')) << 10 << 10;
        QTest::newRow("Codabar with guards")
            << TypeCodabar << QVariant(QStringLiteral("A40156B")) << F::Codabar << "A40156B" << 10 << 10;
        QTest::newRow("Codabar, every data character")
            << TypeCodabar << QVariant(QStringLiteral("C0123456789-$:/.+D")) << F::Codabar
            << "C0123456789-$:/.+D" << 10 << 10;
        QTest::newRow("Codabar without guards") << TypeCodabar << QVariant(QStringLiteral("31117013206375"))
                                                << F::Codabar << "A31117013206375A" << 10 << 10;
    }

    // Each symbol reads back as the number with its check digit, and its bars start and end
    // exactly at the symbology's quiet zones.
    void roundTrip()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QVariant, content);
        QFETCH(ZXing::BarcodeFormat, format);
        QFETCH(QString, expected);
        QFETCH(int, left);
        QFETCH(int, right);
        const auto barcode = barcodeFor(type, content);
        QCOMPARE(barcode->dimensions(), AbstractBarcode::DimensionsOneD);
        const QImage row = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY2(!row.isNull(), qPrintable(barcode->errorString()));
        QCOMPARE(row.height(), 1);
        QCOMPARE(quietZones(row), qMakePair(left, right));
        const TestSupport::Decoded decoded = TestSupport::decode(TestSupport::enlarged(*barcode, 3), format);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, expected);
    }

    void refused_data()
    {
        QTest::addColumn<BarcodeType>("type");
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("EAN-8, 6 digits")
            << TypeEan8 << QVariant(QStringLiteral("123456"))
            << "EAN-8 takes 7 digits, or 8 with the check digit; the content has 6 characters.";
        QTest::newRow("EAN-8, wrong check digit")
            << TypeEan8 << QVariant(QStringLiteral("96385075")) << "The check digit of 9638507 is 4, not 5.";
        QTest::newRow("EAN-8, letter") << TypeEan8 << QVariant(QStringLiteral("963850X"))
                                       << "EAN-8 cannot encode the character 'X' (U+0058).";
        QTest::newRow("UPC-A, 13 digits")
            << TypeUpcA << QVariant(QStringLiteral("0360002914520")) << "the content has 13 characters";
        QTest::newRow("UPC-A, wrong check digit") << TypeUpcA << QVariant(QStringLiteral("036000291453"))
                                                  << "The check digit of 03600029145 is 2, not 3.";
        QTest::newRow("UPC-A, NUL byte") << TypeUpcA << QVariant(QByteArray("0360002914\0", 11)) << "character U+0000";
        QTest::newRow("UPC-E, number system 2")
            << TypeUpcE << QVariant(QStringLiteral("2123456")) << "number system 0 or 1, not 2";
        QTest::newRow("UPC-E, wrong check digit")
            << TypeUpcE << QVariant(QStringLiteral("04252615")) << "The check digit of 0425261 is 4, not 5.";
        QTest::newRow("UPC-E, 6 digits") << TypeUpcE << QVariant(QStringLiteral("425261")) << "UPC-E takes 7 digits";
        QTest::newRow("ITF, odd count")
            << TypeItf << QVariant(QStringLiteral("123")) << "the content has 3 digits, an odd count";
        QTest::newRow("ITF, 82 digits")
            << TypeItf << QVariant(QString(82, QLatin1Char('1'))) << "at most 80 digits; the content has 82";
        QTest::newRow("ITF, space") << TypeItf << QVariant(QStringLiteral("12 34")) << "character ' ' (U+0020)";
        QTest::newRow("Codabar, start without stop")
            << TypeCodabar << QVariant(QStringLiteral("A123")) << "starts with A but ends without a stop";
        QTest::newRow("Codabar, stop without start")
            << TypeCodabar << QVariant(QStringLiteral("123D")) << "ends with D but starts without a start";
        QTest::newRow("Codabar, guards only") << TypeCodabar << QVariant(QStringLiteral("AB")) << "no data between";
        QTest::newRow("Codabar, guard inside")
            << TypeCodabar << QVariant(QStringLiteral("A1B2C")) << "character 'B' (U+0042) in its data";
        QTest::newRow("Codabar, lower case")
            << TypeCodabar << QVariant(QStringLiteral("a123a")) << "character 'a' (U+0061)";
        QTest::newRow("Codabar, too long")
            << TypeCodabar << QVariant(QString(1001, QLatin1Char('1'))) << "longer than the 1000 characters";
    }

    void refused()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QVariant, content);
        QFETCH(QString, reason);
        const auto barcode = barcodeFor(type, content);
        QVERIFY(barcode->toImage(QSizeF(10000, 100)).isNull());
        QVERIFY2(barcode->errorString().contains(reason), qPrintable(barcode->errorString()));
    }

    // Independent oracle: published UPC-E numbers and the UPC-A numbers they stand for, one per
    // rule of the last digit.
    void expandUpcE_data()
    {
        QTest::addColumn<QString>("upcE");
        QTest::addColumn<QString>("upcA");
        QTest::newRow("last 0") << "0123450"
                                << "01200000345";
        QTest::newRow("last 1") << "0425261"
                                << "04210000526";
        QTest::newRow("last 2") << "1654322"
                                << "16520000432";
        QTest::newRow("last 3") << "0123453"
                                << "01230000045";
        QTest::newRow("last 4") << "0123454"
                                << "01234000005";
        QTest::newRow("last 9") << "0123459"
                                << "01234500009";
    }

    void expandUpcE()
    {
        QFETCH(QString, upcE);
        QFETCH(QString, upcA);
        QCOMPARE(OneDContent::expandUpcE(upcE), upcA);
    }

    // The two kinds of content give the same symbol; so do the number with and without its
    // check digit.
    void textBytesAndCheckDigitAgree_data()
    {
        QTest::addColumn<BarcodeType>("type");
        QTest::addColumn<QString>("withoutCheck");
        QTest::addColumn<QString>("withCheck");
        QTest::newRow("EAN-8") << TypeEan8 << "9638507"
                               << "96385074";
        QTest::newRow("UPC-A") << TypeUpcA << "03600029145"
                               << "036000291452";
        QTest::newRow("UPC-E") << TypeUpcE << "0425261"
                               << "04252614";
        QTest::newRow("Codabar") << TypeCodabar << "123"
                                 << "A123A";
    }

    void textBytesAndCheckDigitAgree()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QString, withoutCheck);
        QFETCH(QString, withCheck);
        const auto a = barcodeFor(type, withoutCheck);
        const auto b = barcodeFor(type, withCheck.toLatin1());
        const QImage image = a->toImage(a->trueMinimumSize());
        QVERIFY(!image.isNull());
        QCOMPARE(b->toImage(b->trueMinimumSize()), image);
    }

    // The row the bridge reads straight from the writer's matrix is the image the general path
    // paints module by module, translucent colours and refusals included. The rows run one after
    // another on one thread, so a long content is followed by shorter ones in the reused buffers.
    void rowAsGeneralPath_data()
    {
        QTest::addColumn<ZXingUtil::WriterFormat>("format");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        using W = ZXingUtil::WriterFormat;
        const QString longCodabar = QLatin1Char('A') + QString(998, QLatin1Char('5')) + QLatin1Char('B');
        QTest::newRow("EAN-8") << W::Ean8 << "9638507" << 7 << 7;
        QTest::newRow("EAN-13") << W::Ean13 << "590123412345" << 11 << 7;
        QTest::newRow("UPC-A") << W::UpcA << "036000291452" << 9 << 9;
        QTest::newRow("UPC-E") << W::UpcE << "0425261" << 9 << 7;
        QTest::newRow("Codabar, 1000 characters") << W::Codabar << longCodabar << 10 << 10;
        QTest::newRow("ITF, 80 digits") << W::Itf << QString(80, QLatin1Char('3')) << 10 << 10;
        QTest::newRow("ITF-14") << W::Itf << "15400141288763" << 10 << 10;
        QTest::newRow("Codabar, no quiet zone") << W::Codabar << "A40156B" << 0 << 0;
        QTest::newRow("refused, too short") << W::Ean8 << "12345" << 7 << 7;
        QTest::newRow("refused, Latin-1 letter") << W::Itf << QString::fromUtf8("12\u00e934") << 10 << 10;
        QTest::newRow("refused, surrogate pair") << W::Codabar << QString::fromUtf8("A1\U0001F600B") << 10 << 10;
        QTest::newRow("refused, lone surrogate")
            << W::Codabar << (QStringLiteral("A1") + QChar(0xD800) + QLatin1Char('B')) << 10 << 10;
    }

    void rowAsGeneralPath()
    {
        QFETCH(ZXingUtil::WriterFormat, format);
        QFETCH(QString, content);
        QFETCH(int, left);
        QFETCH(int, right);
        const QRgb bar = qRgba(10, 20, 30, 200);
        const QRgb space = qRgba(250, 240, 230, 100);
        ZXingUtil::WriterRequest request{format};
        request.margin = 0;
        QString generalRefusal;
        const QImage general =
            ZXingUtil::write(request, ZXingUtil::toStdWString(content), QColor::fromRgba(bar),
                             QColor::fromRgba(space), QMargins(left, 0, right, 0), &generalRefusal);
        QString rowRefusal;
        const QImage row = ZXingUtil::writeRow(format, content, bar, space, left, right, &rowRefusal);
        QCOMPARE(row.isNull(), general.isNull());
        QCOMPARE(row, general);
        QCOMPARE(rowRefusal, generalRefusal);
        QCOMPARE(row.isNull(), QByteArray(QTest::currentDataTag()).startsWith("refused"));
    }

    // Each generator keeps its own symbol when another one of the same width paints after it:
    // the painting reuses an image only once nothing holds it.
    void symbolKeptWhileAnotherPaints_data()
    {
        QTest::addColumn<BarcodeType>("type");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("EAN-8") << TypeEan8 << "9638507"
                               << "1234567";
        QTest::newRow("EAN-13") << TypeEan13 << "590123412345"
                                << "400638133393";
        QTest::newRow("UPC-A") << TypeUpcA << "03600029145"
                               << "01234567890";
        QTest::newRow("UPC-E") << TypeUpcE << "0425261"
                               << "1234567";
        QTest::newRow("ITF") << TypeItf << "15400141288763"
                             << "12345678901234";
        QTest::newRow("Codabar") << TypeCodabar << "A40156B"
                                 << "A12345B";
    }

    void symbolKeptWhileAnotherPaints()
    {
        QFETCH(BarcodeType, type);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const auto alone = barcodeFor(type, second);
        const QImage expected = alone->toImage(alone->trueMinimumSize());
        alone->setData(first); // drops its image, so that the next painting may take it over
        const auto a = barcodeFor(type, first);
        const QImage before = a->toImage(a->trueMinimumSize());
        const auto b = barcodeFor(type, second);
        const QImage other = b->toImage(b->trueMinimumSize());
        QCOMPARE(other.size(), before.size());
        QVERIFY(other != before);
        QCOMPARE(other, expected);
        QCOMPARE(a->toImage(a->trueMinimumSize()), before);
        b->setData(first);
        QCOMPARE(b->toImage(b->trueMinimumSize()), before);
        QCOMPARE(a->toImage(a->trueMinimumSize()), before);
    }

    // A row handed out stays as it was when the next one of its size is painted, from the
    // thread's buffers or a generator's own, one row high or several.
    void rowKeptWhileTheNextPaints_data()
    {
        QTest::addColumn<bool>("ownBuffers");
        QTest::addColumn<int>("rows");
        QTest::newRow("thread's buffers") << false << 1;
        QTest::newRow("thread's buffers, 3 rows") << false << 3;
        QTest::newRow("own buffers") << true << 1;
        QTest::newRow("own buffers, 3 rows") << true << 3;
    }

    void rowKeptWhileTheNextPaints()
    {
        QFETCH(bool, ownBuffers);
        QFETCH(int, rows);
        ZXingUtil::RowBuffers buffers;
        ZXingUtil::RowBuffers *const kept = ownBuffers ? &buffers : nullptr;
        const auto write = [&](const QString &content) {
            QString refusal;
            return ZXingUtil::writeRow(ZXingUtil::WriterFormat::Ean8, content, qRgb(0, 0, 0),
                                       qRgb(255, 255, 255), 7, 7, &refusal, rows, kept);
        };
        const QImage first = write(QStringLiteral("9638507"));
        QCOMPARE(first.height(), rows);
        const QImage pixels = first.copy();
        const QImage second = write(QStringLiteral("1234567"));
        QCOMPARE(second.size(), first.size());
        QVERIFY(second != pixels);
        QCOMPARE(first, pixels);
        for (int y = 1; y < rows; ++y)
            QCOMPARE(second.copy(0, y, second.width(), 1), second.copy(0, 0, second.width(), 1));
    }
};

QTEST_GUILESS_MAIN(TestOneDBarcodes)
#include "tst_onedbarcodes.moc"
