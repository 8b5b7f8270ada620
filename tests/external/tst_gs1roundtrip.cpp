// SPDX-License-Identifier: BSD-3-Clause
#include "barcodefactory.h"
#include "decoder.h"

#include <QtTest>

#include <memory>

using namespace Linvar;

Q_DECLARE_METATYPE(Linvar::BarcodeType)
Q_DECLARE_METATYPE(ZXing::BarcodeFormat)

namespace {

const QString Content = QStringLiteral("(01)09501101530003(10)AB-123(17)251231(21)4711");
// As the reader gives it: the element string, GS where FNC1 separates.
const QByteArray ElementString("0109501101530003"
                               "10AB-123\x1D"
                               "17251231"
                               "214711");

// libqrencode 4.1.1 cannot write FNC1 in first position; QR Code then refuses GS1 with that
// reason, which is what is checked. A library that can write it gets the full round trip.
bool refusedByLibrary(AbstractBarcode &barcode)
{
    if (!barcode.trueMinimumSize().isEmpty())
        return false;
    if (barcode.errorString()
        != QStringLiteral(
            "This libqrencode cannot write FNC1 in first position, so GS1 QR Code is not available."))
        return false;
    qInfo("GS1 QR Code refused by libqrencode: %s", qPrintable(barcode.errorString()));
    return true;
}

} // namespace

// GS1 content in the four symbologies with a GS1 mode, read back by the zxing-cpp reader: its
// symbology identifier says FNC1 came first, and the separators come back as GS.
class TestGs1RoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void readsBackAsGs1_data()
    {
        QTest::addColumn<BarcodeType>("type");
        QTest::addColumn<ZXing::BarcodeFormat>("format");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("GS1-128") << TypeCode128 << ZXing::BarcodeFormat::Code128 << "]C1";
        QTest::newRow("GS1 QR Code") << TypeQRCode << ZXing::BarcodeFormat::QRCode << "]Q3";
        QTest::newRow("GS1 Data Matrix") << TypeDataMatrix << ZXing::BarcodeFormat::DataMatrix << "]d2";
        QTest::newRow("GS1 Aztec") << TypeAztec << ZXing::BarcodeFormat::Aztec << "]z1";
    }

    void readsBackAsGs1()
    {
        QFETCH(BarcodeType, type);
        QFETCH(ZXing::BarcodeFormat, format);
        QFETCH(QString, identifier);
        std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
        barcode->setGs1(true);
        QVERIFY(barcode->isGs1());
        barcode->setData(Content);
        if (refusedByLibrary(*barcode))
            return;
        const TestSupport::Decoded decoded = TestSupport::decode(TestSupport::enlarged(*barcode, 4), format);
        QVERIFY2(decoded.valid, qPrintable(decoded.error + barcode->errorString()));
        QCOMPARE(decoded.symbologyIdentifier, identifier);
        QCOMPARE(decoded.text.toLatin1(), ElementString);

        // The same content without GS1 mode is plain text, parentheses and all.
        barcode->setGs1(false);
        const TestSupport::Decoded plain = TestSupport::decode(TestSupport::enlarged(*barcode, 4), format);
        QVERIFY2(plain.valid, qPrintable(plain.error));
        QCOMPARE(plain.text, Content);
        QVERIFY(plain.symbologyIdentifier != identifier);
    }

    // Digits only, many separators and a long variable field: the code-set and mode changes
    // around each FNC1.
    void separatorsInEveryPosition_data() { readsBackAsGs1_data(); }

    void separatorsInEveryPosition()
    {
        QFETCH(BarcodeType, type);
        QFETCH(ZXing::BarcodeFormat, format);
        const QString content =
            QStringLiteral("(10)1(21)12(22)123(240)abc.DEF(30)12345678(91)x(92)99999999999");
        const QByteArray expected("101\x1D"
                                  "2112\x1D"
                                  "22123\x1D"
                                  "240abc.DEF\x1D"
                                  "3012345678\x1D"
                                  "91x\x1D"
                                  "9299999999999");
        std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
        barcode->setGs1(true);
        barcode->setData(content);
        if (refusedByLibrary(*barcode))
            return;
        const TestSupport::Decoded decoded = TestSupport::decode(TestSupport::enlarged(*barcode, 4), format);
        QVERIFY2(decoded.valid, qPrintable(decoded.error + barcode->errorString()));
        QCOMPARE(decoded.text.toLatin1(), expected);
    }

    void invalidContentRefused_data() { readsBackAsGs1_data(); }

    void invalidContentRefused()
    {
        QFETCH(BarcodeType, type);
        std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
        barcode->setGs1(true);
        barcode->setData(QStringLiteral("(01)09501101530004"));
        QVERIFY(barcode->trueMinimumSize().isEmpty());
        QCOMPARE(barcode->errorString(), QStringLiteral("The check digit of AI (01) 0950110153000 is 3, not 4."));
        // Leaving GS1 mode drops the refusal.
        barcode->setGs1(false);
        QVERIFY(!barcode->trueMinimumSize().isEmpty());
        QVERIFY(barcode->errorString().isEmpty());
    }

    void symbologiesWithoutGs1ModeRefuse_data()
    {
        QTest::addColumn<BarcodeType>("type");
        for (const BarcodeType type :
             {TypeCode39, TypeCode93, TypePdf417, TypeEan13, TypeEan8, TypeUpcA, TypeUpcE, TypeItf, TypeCodabar})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }

    void symbologiesWithoutGs1ModeRefuse()
    {
        QFETCH(BarcodeType, type);
        std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
        barcode->setGs1(true);
        barcode->setData(QStringLiteral("(01)09501101530003"));
        QVERIFY(barcode->trueMinimumSize().isEmpty());
        QCOMPARE(barcode->errorString(), QStringLiteral("This symbology has no GS1 mode."));
    }
};

QTEST_GUILESS_MAIN(TestGs1RoundTrip)
#include "tst_gs1roundtrip.moc"
