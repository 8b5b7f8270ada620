// SPDX-License-Identifier: BSD-3-Clause
#include <QtTest>

#include <memory>

#include "barcodefactory.h"
#include "code39barcode.h"
#include "decoder.h"
#include "rowstrings.h"

using namespace Linvar;
using LinearTest::cacheImage;
using LinearTest::rowText;

// Checks the drawn row, the refusals and the sizes, and then reads the image back with zxing-cpp.
// A slot ending in _data fills the table for the slot named without that ending.
class TestCode39Barcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void row_matchesWorkedExample();
    void sameSymbol_data();
    void sameSymbol();
    void refused_data();
    void refused();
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
    // Start, 'A' and stop take 12 modules apiece with a one-module gap between them; 36 + 2 and
    // two quiet zones of 10 make 58.
    QCOMPARE(image.size(), QSize(58, 1));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // The first and third groups are the same pattern, the asterisk that opens and closes the
    // symbol. The single zeros between groups are the gaps.
    QCOMPARE(rowText(image),
             LinearTest::ungrouped(
                 QStringLiteral("0000000000 100101101101 0 110101001011 0 100101101101 0000000000")));
    // The cached image is one pixel high, but the reported minimum height is 10.
    QCOMPARE(barcode.minimumSize(), QSizeF(58, 10));
}

// Contents that must give exactly the symbol of another content: case mapping and the Latin-1
// reading of bytes.
void TestCode39Barcode::sameSymbol_data()
{
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("equivalent");

    QTest::newRow("lower case") << QVariant(QStringLiteral("abc")) << QStringLiteral("ABC");
    // The letter is outside Latin-1, but its upper case is the plain 'I', so it is accepted;
    // mapping case after the check for valid characters would refuse it.
    QTest::newRow("dotless i upper-cases to I") << QVariant(QStringLiteral("\u0131")) << QStringLiteral("I");
    QTest::newRow("bytes read as Latin-1") << QVariant(QByteArray("a-1")) << QStringLiteral("A-1");
}

void TestCode39Barcode::sameSymbol()
{
    QFETCH(QVariant, content);
    QFETCH(QString, equivalent);

    Code39Barcode barcode;
    TestSupport::setContent(barcode, content);
    Code39Barcode reference;
    reference.setData(equivalent);

    const QImage image = cacheImage(barcode);
    // Must come before the comparison: two null images both give an empty row and would count as
    // equal.
    QVERIFY2(!image.isNull(), qPrintable(barcode.errorString()));
    QCOMPARE(rowText(image), rowText(cacheImage(reference)));
}

// A character without a pattern is refused, not dropped, and the reason names it.
void TestCode39Barcode::refused_data()
{
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("reason");

    // The first character without a pattern is named, here '_' and not the '!' or '@' after it.
    QTest::newRow("underscore") << QVariant(QStringLiteral("hello_world!@"))
                                << QStringLiteral("Code 39 cannot encode the character '_' (U+005F).");
    QTest::newRow("nothing encodable") << QVariant(QStringLiteral("_!@"))
                                       << QStringLiteral("Code 39 cannot encode the character '_' (U+005F).");
    // The asterisk has a pattern, but as data it would end the symbol early for a reader.
    QTest::newRow("asterisk, the start and stop")
        << QVariant(QStringLiteral("A*B")) << QStringLiteral("Code 39 cannot encode the character '*' (U+002A).");
    QTest::newRow("accent") << QVariant(QStringLiteral("CAF\u00c9"))
                            << QStringLiteral("Code 39 cannot encode the character '\u00c9' (U+00C9).");
    // For a control character the reason has only the code, with no quoted character.
    QTest::newRow("control character")
        << QVariant(QStringLiteral("A\tB")) << QStringLiteral("Code 39 cannot encode the character U+0009.");
    QTest::newRow("surrogate pair as one character")
        << QVariant(QStringLiteral("A\U0001F600"))
        << QStringLiteral("Code 39 cannot encode the character '\U0001F600' (U+1F600).");
    // Half a pair cannot be joined to a character, so its own code, D83D, is reported.
    QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xd83d)) + QLatin1Char('A'))
                                    << QStringLiteral("Code 39 cannot encode the character U+D83D.");
    // Bytes are reported in hex, not as characters. The length of 6 is given because the content
    // begins with a zero byte.
    QTest::newRow("zero byte") << QVariant(QByteArray("\x00\x01\x7f\x80\xff"
                                                      "A",
                                                      6))
                               << QStringLiteral("Code 39 cannot encode the byte 0x00.");
    QTest::newRow("byte 0xE9") << QVariant(QByteArray("A\xe9"))
                               << QStringLiteral("Code 39 cannot encode the byte 0xE9.");
    QTest::newRow("100001 characters")
        << QVariant(QString(100001, QLatin1Char('A')))
        << QStringLiteral("The content is longer than the 100000 characters Code 39 accepts.");
    // An underscore would be refused too, so this reason shows that the length is tested before
    // the characters.
    QTest::newRow("100001 bytes, length checked first")
        << QVariant(QByteArray(100001, '_'))
        << QStringLiteral("The content is longer than the 100000 bytes Code 39 accepts.");
}

void TestCode39Barcode::refused()
{
    QFETCH(QVariant, content);
    QFETCH(QString, reason);

    Code39Barcode barcode;
    TestSupport::setContent(barcode, content);
    const QString fault = LinearTest::refusalFault(barcode);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(barcode.errorString(), reason);
}

void TestCode39Barcode::width_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("width");

    QTest::newRow("abc") << QStringLiteral("abc") << 84;
    QTest::newRow("Code-39") << QStringLiteral("Code-39") << 136;
    // 45 is two quiet zones of 10, start and stop of 12, and one gap; a character adds 12 modules
    // and a gap. "abc" gives 45 + 39 = 84.
    QTest::newRow("all 43 characters")
        << QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%") << 45 + 13 * 43;
    // Exactly at the cap, and accepted: 1300045 modules. One more character is refused.
    QTest::newRow("longest content") << QString(100000, QLatin1Char('Z')) << 45 + 13 * 100000;
}

void TestCode39Barcode::width()
{
    QFETCH(QString, content);
    QFETCH(int, width);

    Code39Barcode barcode;
    barcode.setData(content);
    QCOMPARE(barcode.trueMinimumSize(), QSizeF(width, 1));
    QVERIFY(barcode.errorString().isEmpty());
    // Two pixels to the module and a height of 50: "abc" prefers 168 by 50.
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
    // Pixel 10 is the first bar after the quiet zone and pixel 11 the space behind it. Unlike Code
    // 128, the bars here keep the foreground's alpha of 128.
    QCOMPARE(image.pixel(0, 0), background.rgba());
    QCOMPARE(image.pixel(10, 0), foreground.rgba());
    QCOMPARE(image.pixel(11, 0), background.rgba());
    // The colour is passed with its alpha, because rowText compares whole pixels and its default,
    // opaque black, would match none of them.
    QCOMPARE(rowText(image, foreground.rgba()),
             LinearTest::ungrouped(
                 QStringLiteral("0000000000 100101101101 0 110101001011 0 100101101101 0000000000")));
}

void TestCode39Barcode::roundTrip_data()
{
    QTest::addColumn<QString>("content");
    // Kept apart from content because case is lost in the symbol: "code39" is read back as
    // "CODE39".
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("letters") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                             << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QTest::newRow("digits") << QStringLiteral("0123456789") << QByteArray("0123456789");
    QTest::newRow("specials") << QStringLiteral("-. $/+%") << QByteArray("-. $/+%");
    QTest::newRow("lower case") << QStringLiteral("code39") << QByteArray("CODE39");
    QTest::newRow("lower case a to z")
        << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

void TestCode39Barcode::roundTrip()
{
    QFETCH(QString, content);
    QFETCH(QByteArray, expected);

    std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeCode39));
    // Makes sure that TypeCode39 leads to this class before its output is judged.
    QVERIFY(dynamic_cast<Code39Barcode *>(barcode.get()));
    barcode->setData(content);
    const TestSupport::Decoded decoded =
        TestSupport::decode(TestSupport::enlarged(*barcode), ZXing::BarcodeFormat::Code39);
    // A failed read stops here with the reader's own error, before format and bytes are compared.
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    QCOMPARE(decoded.format, ZXing::BarcodeFormat::Code39);
    QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(expected));
    QCOMPARE(decoded.bytes, expected);
}

// A core application is enough for drawing into a QImage, so no display is needed.
QTEST_GUILESS_MAIN(TestCode39Barcode)
#include "tst_code39barcode.moc"
