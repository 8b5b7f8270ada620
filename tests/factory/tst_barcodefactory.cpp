// SPDX-License-Identifier: BSD-3-Clause
#include "aztecbarcode.h"
#include "barcodefactory.h"
#include "codabarbarcode.h"
#include "code128barcode.h"
#include "code39barcode.h"
#include "code93barcode.h"
#include "datamatrixbarcode.h"
#include "ean13barcode.h"
#include "ean8barcode.h"
#include "itfbarcode.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"
#include "upcabarcode.h"
#include "upcebarcode.h"

#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using namespace Linvar;

using IsClass = std::function<bool(const AbstractBarcode *)>;
// Checks that the barcode factory turns each listed type number into a generator of the right
// class, and any number outside its table into null. The type numbers travel through the data rows
// as plain ints and are cast to BarcodeType only at the createBarcode call, so values with no
// enumerator can be tried too. The expected class travels as a predicate, which QTest can store in
// a column only because it is declared as a metatype here.
Q_DECLARE_METATYPE(IsClass)

namespace {

template<typename T>
IsClass isA()
{
    // The cast also succeeds for a class derived from T, and gives false for a null pointer.
    return [](const AbstractBarcode *barcode) { return dynamic_cast<const T *>(barcode) != nullptr; };
}

} // namespace

class TestBarcodeFactory : public QObject
{
    Q_OBJECT

private slots:
    void createsListedClass_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<IsClass>("isExpectedClass");
        QTest::addColumn<int>("dimensions");
        QTest::addColumn<QVariant>("content");

        const int oneD = AbstractBarcode::DimensionsOneD;
        const int twoD = AbstractBarcode::DimensionsTwoD;
        // The numbers are written out rather than taken from the enum, so renumbering a type makes
        // its row fail.
        QTest::newRow("QR Code") << 1 << isA<QRCodeBarcode>() << twoD << QVariant(QStringLiteral("factory"));
        QTest::newRow("Data Matrix") << 2 << isA<DataMatrixBarcode>() << twoD
                                     << QVariant(QStringLiteral("factory"));
        QTest::newRow("Aztec") << 3 << isA<AztecBarcode>() << twoD << QVariant(QStringLiteral("factory"));
        // Upper case, as the basic Code 39 and Code 93 character sets have no lower-case letters.
        QTest::newRow("Code 39") << 4 << isA<Code39Barcode>() << oneD << QVariant(QStringLiteral("FACTORY"));
        QTest::newRow("Code 93") << 5 << isA<Code93Barcode>() << oneD << QVariant(QStringLiteral("FACTORY"));
        QTest::newRow("Code 128") << 6 << isA<Code128Barcode>() << oneD << QVariant(QStringLiteral("factory"));
        QTest::newRow("PDF417") << 7 << isA<Pdf417Barcode>() << twoD << QVariant(QStringLiteral("factory"));
        // The last digit is the check digit: the weighted sum 4+0+0+18+3+24+1+9+3+9+9+9 is 89, and
        // 1 brings it to 90.
        QTest::newRow("EAN-13") << 8 << isA<Ean13Barcode>() << oneD << QVariant(QStringLiteral("4006381333931"));
        QTest::newRow("EAN-8") << 9 << isA<Ean8Barcode>() << oneD << QVariant(QStringLiteral("96385074"));
        QTest::newRow("UPC-A") << 10 << isA<UpcABarcode>() << oneD << QVariant(QStringLiteral("036000291452"));
        QTest::newRow("UPC-E") << 11 << isA<UpcEBarcode>() << oneD << QVariant(QStringLiteral("04252614"));
        // ITF encodes digits in pairs, so the count is even.
        QTest::newRow("ITF") << 12 << isA<ItfBarcode>() << oneD << QVariant(QStringLiteral("1234"));
        QTest::newRow("Codabar") << 13 << isA<CodabarBarcode>() << oneD << QVariant(QStringLiteral("A1B"));
    }

    void createsListedClass()
    {
        QFETCH(int, type);
        QFETCH(IsClass, isExpectedClass);
        QFETCH(int, dimensions);
        QFETCH(QVariant, content);
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(type)));
        // A failed check returns from the test, so the lines below never dereference null.
        QVERIFY(barcode);
        QVERIFY(isExpectedClass(barcode.get()));
        QCOMPARE(int(barcode->dimensions()), dimensions);
        // A new generator: no content, default colours; and it paints once content is set.
        QVERIFY(barcode->data().isEmpty() && barcode->byteArrayData().isEmpty());
        QCOMPARE(barcode->foregroundColor(), QColor(Qt::black));
        QCOMPARE(barcode->backgroundColor(), QColor(Qt::white));
        barcode->setData(content.toString());
        QVERIFY(!barcode->trueMinimumSize().isEmpty());
    }

    void outsideTableGivesNull_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("TypeNone") << 0;
        // One past the last only while types are numbered from 1 without gaps: 13 types would give
        // 14.
        QTest::newRow("one past the last type") << int(barcodeTypes().size()) + 1;
        QTest::newRow("-1") << -1;
        // At the ends of int, index arithmetic such as type - 1 or type + 1 could overflow.
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
        QTest::newRow("INT_MAX") << std::numeric_limits<int>::max();
    }

    void outsideTableGivesNull()
    {
        QFETCH(int, type);
        QCOMPARE(createBarcode(BarcodeType(type)), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestBarcodeFactory)
#include "tst_barcodefactory.moc"
