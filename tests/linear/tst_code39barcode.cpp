#include <QtTest>

#include <memory>

#include "barcodefactory.h"
#include "code39barcode.h"
#include "decoder.h"
#include "linearrow.h"

using namespace Linvar;
using LinearTest::cacheImage;
using LinearTest::rowText;

class TestCode39Barcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void row_matchesWorkedExample();
    void sameSymbol_data();
    void sameSymbol();
    void width_data();
    void width();
    void colours_keepTheirAlpha();
    void roundTrip_data();
    void roundTrip();
};

void TestCode39Barcode::row_matchesWorkedExample()
{
    Code39Barcode barcode;
    barcode.setData(QStringLiteral("A"));
    const QImage image = cacheImage(barcode);
    QCOMPARE(image.size(), QSize(58, 1));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(rowText(image), LinearTest::ungrouped(QStringLiteral(
                                 "0000000000 100101101101 0 110101001011 0 100101101101 0000000000")));
    QCOMPARE(barcode.minimumSize(), QSizeF(58, 10));
}

// Contents that must give exactly the symbol of another content: case mapping, dropped
// characters and the Latin-1 reading of bytes.
void TestCode39Barcode::sameSymbol_data()
{
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("equivalent");

    QTest::newRow("lower case") << QVariant(QStringLiteral("abc")) << QStringLiteral("ABC");
    QTest::newRow("exclamation mark dropped") << QVariant(QStringLiteral("Code-39!")) << QStringLiteral("CODE-39");
    QTest::newRow("asterisk dropped") << QVariant(QStringLiteral("A*B")) << QStringLiteral("AB");
    QTest::newRow("underscore and accents dropped")
        << QVariant(QStringLiteral("A_\u00e9\u00c9B")) << QStringLiteral("AB");
    QTest::newRow("lone surrogate dropped") << QVariant(QString(QChar(0xd83d)) + QLatin1Char('A'))
                                            << QStringLiteral("A");
    QTest::newRow("dotless i upper-cases to I") << QVariant(QStringLiteral("\u0131")) << QStringLiteral("I");
    QTest::newRow("bytes read as Latin-1") << QVariant(QByteArray("a-1")) << QStringLiteral("A-1");
    QTest::newRow("zero byte dropped") << QVariant(QByteArray("A\0B", 3)) << QStringLiteral("AB");
    QTest::newRow("byte 0xE9 dropped like \u00e9") << QVariant(QByteArray("A\xe9")) << QStringLiteral("A");
}

void TestCode39Barcode::sameSymbol()
{
    QFETCH(QVariant, content);
    QFETCH(QString, equivalent);

    Code39Barcode barcode;
    if (content.userType() == QMetaType::QByteArray)
        barcode.setData(content.toByteArray());
    else
        barcode.setData(content.toString());
    Code39Barcode reference;
    reference.setData(equivalent);

    QCOMPARE(rowText(cacheImage(barcode)), rowText(cacheImage(reference)));
}

void TestCode39Barcode::width_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("width");

    QTest::newRow("abc") << QStringLiteral("abc") << 84;
    QTest::newRow("Code-39!") << QStringLiteral("Code-39!") << 136;
    QTest::newRow("nothing encodable") << QStringLiteral("*!_") << 45;
    QTest::newRow("all 43 characters") << QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%")
                                       << 45 + 13 * 43;
}

void TestCode39Barcode::width()
{
    QFETCH(QString, content);
    QFETCH(int, width);

    Code39Barcode barcode;
    barcode.setData(content);
    QCOMPARE(barcode.trueMinimumSize(), QSizeF(width, 1));
    QCOMPARE(barcode.preferredSize(1.0), QSizeF(2 * width, 50));
}

void TestCode39Barcode::colours_keepTheirAlpha()
{
    const QColor foreground(10, 20, 30, 128);
    const QColor background(200, 210, 220, 64);
    Code39Barcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    barcode.setData(QStringLiteral("A"));

    const QImage image = cacheImage(barcode);
    QCOMPARE(image.pixel(0, 0), background.rgba());
    QCOMPARE(image.pixel(10, 0), foreground.rgba());
    QCOMPARE(image.pixel(11, 0), background.rgba());
    QCOMPARE(rowText(image, foreground.rgba()),
             LinearTest::ungrouped(QStringLiteral(
                 "0000000000 100101101101 0 110101001011 0 100101101101 0000000000")));
}

void TestCode39Barcode::roundTrip_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("letters") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                             << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QTest::newRow("digits") << QStringLiteral("0123456789") << QByteArray("0123456789");
    QTest::newRow("specials") << QStringLiteral("-. $/+%") << QByteArray("-. $/+%");
    QTest::newRow("lower case") << QStringLiteral("code39") << QByteArray("CODE39");
    QTest::newRow("dropped characters") << QStringLiteral("A*b!c_\u00e9") << QByteArray("ABC");
}

void TestCode39Barcode::roundTrip()
{
    QFETCH(QString, content);
    QFETCH(QByteArray, expected);

    std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeCode39));
    QVERIFY(dynamic_cast<Code39Barcode *>(barcode.get()));
    barcode->setData(content);
    const TestSupport::Decoded decoded =
        TestSupport::decode(TestSupport::enlarged(*barcode), ZXing::BarcodeFormat::Code39);
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    QCOMPARE(decoded.format, ZXing::BarcodeFormat::Code39);
    QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(expected));
    QCOMPARE(decoded.bytes, expected);
}

QTEST_GUILESS_MAIN(TestCode39Barcode)
#include "tst_code39barcode.moc"
