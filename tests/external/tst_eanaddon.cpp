// SPDX-License-Identifier: BSD-3-Clause
// The 2- and 5-digit add-ons of EAN-13 and UPC-A: read back with add-on reading on, placed after
// their gap, with their digits in the text, and refused when they are no add-on.
#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QPainter>
#include <QtTest>

#include <ReadBarcode.h>
#include <Version.h>

#include <memory>
#include <string>

using namespace Linvar;

namespace {

QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}

// Reads image with the zxing-cpp reader, the add-on required: the test support's decoder does
// not ask for add-ons. The text as the reader gives it, the add-on after a space; empty when
// nothing was read.
QString readWithAddOn(const QImage &image)
{
    // A white margin as a label has around it, and grey levels for the reader.
    QImage canvas(image.width() + 40, image.height() + 40, QImage::Format_Grayscale8);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(20, 20, image);
    }
    const ZXing::ImageView view(canvas.constBits(), canvas.width(), canvas.height(), ZXing::ImageFormat::Lum,
                                int(canvas.bytesPerLine()));
    ZXing::ReaderOptions options;
    options.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::UPCA);
    options.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    const ZXing::Barcode result = ZXing::ReadBarcode(view, options);
    if (!result.isValid())
        return QString();
    QString text = toQString(result.text());
#if ZXING_VERSION_MAJOR >= 3
    // 3.x gives UPC-A in its EAN-13 form, a 0 before it, and as EAN-13 when both are searched.
    if (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
#endif
    return text;
}

} // namespace

class TestEanAddOn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("addOnModules");
        // Each parity pattern of the two-digit add-on: the value modulo 4.
        QTest::newRow("EAN-13 + 2, LL") << int(TypeEan13) << "977123456700 12"
                                        << "9771234567003 12" << 20;
        QTest::newRow("EAN-13 + 2, LG") << int(TypeEan13) << "977123456700 05"
                                        << "9771234567003 05" << 20;
        QTest::newRow("EAN-13 + 2, GL") << int(TypeEan13) << "977123456700 34"
                                        << "9771234567003 34" << 20;
        QTest::newRow("EAN-13 + 2, GG") << int(TypeEan13) << "977123456700 99"
                                        << "9771234567003 99" << 20;
        // Five digits, check sums spread over the ten parity patterns.
        QTest::newRow("EAN-13 + 5, book price") << int(TypeEan13) << "978020137962 52495"
                                                << "9780201379624 52495" << 47;
        for (const char *five :
             {"00000", "10000", "20000", "30000", "40000", "50000", "60000", "70000", "80000", "90000"}) {
            QTest::addRow("EAN-13 + 5, %s", five)
                << int(TypeEan13) << QStringLiteral("400638133393 ") + QLatin1String(five)
                << QStringLiteral("4006381333931 ") + QLatin1String(five) << 47;
        }
        QTest::newRow("UPC-A + 2") << int(TypeUpcA) << "03600029145 07"
                                   << "036000291452 07" << 20;
        QTest::newRow("UPC-A + 5") << int(TypeUpcA) << "036000291452 51234"
                                   << "036000291452 51234" << 47;
    }

    // With and without text: the symbol reads with its add-on, which starts 9 modules after the
    // main symbol's last bar and ends before the quiet zone.
    void readsBack()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(QString, read);
        QFETCH(int, addOnModules);
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(type)));
        barcode->setData(content);
        const std::unique_ptr<AbstractBarcode> plain(createBarcode(BarcodeType(type)));
        plain->setData(content.left(content.indexOf(QLatin1Char(' '))));
        const int right = type == TypeEan13 ? 7 : 9;
        QCOMPARE(barcode->trueMinimumSize().width(),
                 plain->trueMinimumSize().width() - right + 9 + addOnModules + right);
        for (const bool text : {false, true}) {
            barcode->setShowText(text);
            const QImage image = barcode->toImage(QSizeF(barcode->sizeForModule(3, 1).width(), 150));
            QVERIFY(!image.isNull());
            // zxing-cpp 2.x puts a space before the add-on's digits, 3.x none.
            QCOMPARE(readWithAddOn(image).remove(QLatin1Char(' ')), QString(read).remove(QLatin1Char(' ')));
        }
        // Without its add-on the number alone is what a scanner reads.
        QVERIFY(readWithAddOn(plain->toImage(QSizeF(plain->trueMinimumSize().width() * 3, 150))).isEmpty());
    }

    void refused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::newRow("one digit") << int(TypeEan13) << "400638133393 1";
        QTest::newRow("three digits") << int(TypeEan13) << "400638133393 123";
        QTest::newRow("a letter") << int(TypeUpcA) << "03600029145 1A";
        QTest::newRow("nothing after the space") << int(TypeUpcA) << "03600029145 ";
        QTest::newRow("a second space") << int(TypeEan13) << "400638133393 12 34";
    }

    void refused()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(type)));
        barcode->setData(content);
        QVERIFY(barcode->toImage(QSizeF(1000, 100)).isNull());
        QVERIFY2(barcode->errorString().startsWith(
                     QLatin1String("The add-on after the space takes 2 or 5 digits")),
                 qPrintable(barcode->errorString()));
    }

    // The add-on's digits are part of the text, under its bars.
    void text_includesAddOn()
    {
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeEan13));
        barcode->setData(QStringLiteral("978020137962 52495"));
        barcode->setShowText(true);
        const QByteArray svg = barcode->toSvg();
        QVERIFY(svg.contains(">52495</text>"));
        QVERIFY(svg.contains(">780201</text>"));
    }
};

QTEST_MAIN(TestEanAddOn)
#include "tst_eanaddon.moc"
