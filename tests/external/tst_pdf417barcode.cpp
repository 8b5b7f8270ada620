// SPDX-License-Identifier: BSD-3-Clause
#include "decoder.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"
#include "zxingutil_p.h"

#include <QtTest>

#include <BitMatrix.h>
#include <CharacterSet.h>
#include <MultiFormatWriter.h>

using namespace Linvar;

Q_DECLARE_METATYPE(ZXing::CharacterSet)

namespace {

QImage symbolOf(const QVariant &content, const QColor &foreground = Qt::black, const QColor &background = Qt::white)
{
    Pdf417Barcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    TestSupport::setContent(barcode, content);
    return barcode.toImage(barcode.trueMinimumSize());
}

QString pixelText(const QImage &image, QRgb dark)
{
    QString text;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            text += image.pixel(x, y) == dark ? QLatin1Char('X') : QLatin1Char('.');
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

class TestPdf417Barcode : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("text");     // checked when not null
        QTest::addColumn<QByteArray>("bytes"); // checked when text is null
        QTest::addColumn<bool>("eci");         // text beyond Latin-1 names UTF-8; checked for text

        QTest::newRow("ASCII") << QVariant(QStringLiteral("Hello, World 123"))
                               << QStringLiteral("Hello, World 123") << QByteArray() << false;
        QTest::newRow("u umlaut") << QVariant(QString::fromUtf8("ü")) << QString::fromUtf8("ü")
                                  << QByteArray() << false;
        const QString latin1 = QString::fromUtf8("café Ærø señor ÿ");
        QTest::newRow("Latin-1 accents") << QVariant(latin1) << latin1 << QByteArray() << false;
        QTest::newRow("Japan") << QVariant(QString::fromUtf8("日本")) << QString::fromUtf8("日本")
                               << QByteArray() << true;
        // ISO 8859-1 has no C1 controls: such text goes behind the binary ECI, its bytes as given.
        QTest::newRow("Latin-1 text with C1 controls")
            << QVariant(QString::fromUtf8("a\u0092b\u0085 \u00e9")) << QString()
            << QByteArray("a\x92"
                          "b\x85 \xe9")
            << false;
        const QString cjk = QString::fromUtf8("日本語のテキスト 中文");
        QTest::newRow("CJK") << QVariant(cjk) << cjk << QByteArray() << true;
        const QString emoji = QString::fromUtf8("ok \xF0\x9F\x98\x80\xF0\x9F\x8E\x89");
        QTest::newRow("emoji") << QVariant(emoji) << emoji << QByteArray() << true;
        const QString mixed = QString::fromUtf8("naïve Ελληνικά €");
        QTest::newRow("Latin-1 with Greek and euro") << QVariant(mixed) << mixed << QByteArray() << true;
        QTest::newRow("bytes") << QVariant(QByteArray("plain bytes")) << QString()
                               << QByteArray("plain bytes") << false;
        QTest::newRow("bytes with control and high")
            << QVariant(QByteArray("\0\x01\xe9\xff\x7f end", 9)) << QString()
            << QByteArray("\0\x01\xe9\xff\x7f end", 9) << false;
        QTest::newRow("longest text") << QVariant(QString(1781, QLatin1Char('a')))
                                      << QString(1781, QLatin1Char('a')) << QByteArray() << false;
        QTest::newRow("longest bytes")
            << QVariant(QByteArray(1065, '\xe9')) << QString() << QByteArray(1065, '\xe9') << false;
    }

    void roundTrip()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, eci);
        Pdf417Barcode barcode;
        TestSupport::setContent(barcode, content);
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode, 3), ZXing::BarcodeFormat::PDF417);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        if (!text.isNull()) {
            QCOMPARE(decoded.text, text);
            QCOMPARE(decoded.eci, eci);
        } else {
            QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(bytes));
        }
    }

    // Up to 2710 characters, the most any symbol holds, the writer decides; beyond, the
    // generator refuses without asking it.
    void refusedContent_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("reason");
        const QString doesNotFit = QStringLiteral("does not fit in a PDF417 symbol");
        const QString tooLong = QStringLiteral("longer than the 2710 characters");
        QTest::newRow("text one beyond the longest") << QVariant(QString(1782, QLatin1Char('a'))) << doesNotFit;
        QTest::newRow("bytes one beyond the longest") << QVariant(QByteArray(1066, '\xe9')) << doesNotFit;
        QTest::newRow("2710 letters") << QVariant(QString(2710, QLatin1Char('a'))) << doesNotFit;
        QTest::newRow("2711 digits") << QVariant(QString(2711, QLatin1Char('7'))) << tooLong;
        QTest::newRow("a million characters") << QVariant(QString(1000000, QLatin1Char('7'))) << tooLong;
        QTest::newRow("a million bytes") << QVariant(QByteArray(1000000, '\xe9')) << tooLong;
    }

    void refusedContent()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, reason);
        Pdf417Barcode barcode;
        TestSupport::setContent(barcode, content);
        QVERIFY(barcode.toImage(QSizeF(10000, 10000)).isNull());
        QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
        QCOMPARE(barcode.preferredSize(1.0), QSizeF(0, 0));
        QVERIFY2(barcode.errorString().contains(reason), qPrintable(barcode.errorString()));
    }

    // What reaches the writer: margin 2, the smallest scale, and the character set by content.
    void writerSettings_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<ZXing::CharacterSet>("encoding");
        QTest::newRow("ASCII text") << QVariant(QStringLiteral("ABC abc 123")) << ZXing::CharacterSet::Unknown;
        QTest::newRow("Latin-1 text") << QVariant(QString::fromUtf8("déjà vu")) << ZXing::CharacterSet::Unknown;
        QTest::newRow("text beyond Latin-1")
            << QVariant(QString::fromUtf8("déjà 日本")) << ZXing::CharacterSet::UTF8;
        QTest::newRow("bytes") << QVariant(QByteArray("ABC abc 123")) << ZXing::CharacterSet::BINARY;
    }

    void writerSettings()
    {
        QFETCH(QVariant, content);
        QFETCH(ZXing::CharacterSet, encoding);
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
        writer.setEncoding(encoding).setMargin(2);
        const ZXing::BitMatrix matrix = writer.encode(ZXingUtil::toStdWString(content), 4, 1);
        const QImage expected = ZXingUtil::toImage(matrix, Qt::black, Qt::white);
        QVERIFY(!expected.isNull());
        QCOMPARE(symbolOf(content), expected);
    }

    // Columns, rows and compact mode shape the symbol as PDF417 lays it out: 17 modules a data
    // column between a start pattern and a left row indicator (17 each) and, in a full symbol, a
    // right row indicator and an 18-module stop pattern; compact symbols end with a one-module
    // stop. The margin adds two modules a side.
    void layout_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("compact");
        for (const int columns : {2, 4, 9})
            QTest::addRow("%d columns", columns) << columns << false;
        for (const int columns : {2, 5})
            QTest::addRow("%d columns, compact", columns) << columns << true;
    }

    void layout()
    {
        QFETCH(int, columns);
        QFETCH(bool, compact);
        if (!ZXingUtil::offersPdf417Layout())
            QSKIP("this zxing-cpp takes no PDF417 layout options");
        Pdf417Barcode barcode;
        barcode.setColumns(columns);
        barcode.setCompact(compact);
        barcode.setData(QStringLiteral("Linvar layout 0123456789"));
        const QImage symbol = barcode.toImage(barcode.trueMinimumSize());
        QVERIFY2(!symbol.isNull(), qPrintable(barcode.errorString()));
        QCOMPARE(symbol.width(), 17 * columns + (compact ? 35 : 69) + 4);
        const TestSupport::Decoded decoded = TestSupport::decode(TestSupport::enlarged(barcode, 3));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("Linvar layout 0123456789"));
    }

    // Twice the rows take twice the height, margins aside; values out of range change nothing.
    void layout_rows()
    {
        if (!ZXingUtil::offersPdf417Layout())
            QSKIP("this zxing-cpp takes no PDF417 layout options");
        Pdf417Barcode barcode;
        barcode.setData(QStringLiteral("rows"));
        barcode.setRows(10);
        const int ten = barcode.toImage(barcode.trueMinimumSize()).height() - 4;
        barcode.setRows(20);
        QCOMPARE(barcode.rows(), 20);
        const int twenty = barcode.toImage(barcode.trueMinimumSize()).height() - 4;
        QVERIFY2(ten > 0, qPrintable(barcode.errorString()));
        QCOMPARE(twenty, 2 * ten);
        for (const int ignored : {-1, 1, 2, 91}) {
            barcode.setRows(ignored);
            QCOMPARE(barcode.rows(), 20);
        }
        for (const int ignored : {-1, 1, 31}) {
            barcode.setColumns(ignored);
            QCOMPARE(barcode.columns(), 0);
        }
        const TestSupport::Decoded decoded = TestSupport::decode(TestSupport::enlarged(barcode, 3));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("rows"));
    }

    void textAndBytesDiffer()
    {
        const QImage text = symbolOf(QStringLiteral("Linvar 2024"));
        const QImage bytes = symbolOf(QByteArray("Linvar 2024"));
        QVERIFY(!text.isNull() && !bytes.isNull());
        QVERIFY(text != bytes);
    }

    // The cache keeps the colours as given, alpha included; a transparent background stays so.
    void marginAndTranslucentColours()
    {
        const QColor foreground(200, 0, 0, 90);
        const QColor background(0, 0, 255, 0);
        const QImage image = symbolOf(QStringLiteral("PDF417"), foreground, background);
        QVERIFY(!image.isNull());
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        bool darkSeen = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QVERIFY(pixel == foreground.rgba() || pixel == background.rgba());
                const bool margin = x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2;
                if (margin)
                    QCOMPARE(pixel, background.rgba());
                darkSeen = darkSeen || pixel == foreground.rgba();
            }
        }
        QVERIFY(darkSeen);
        // The start pattern begins just inside the margin on every row.
        for (int y = 2; y < image.height() - 2; ++y)
            QCOMPARE(image.pixel(2, y), foreground.rgba());
    }

    void preferredSizeUsesSmallerFactor_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("pdf417Factor");
        QTest::addColumn<int>("qrFactor");
        QTest::newRow("1.0") << 1.0 << 2 << 4;
        QTest::newRow("1.99") << 1.99 << 2 << 4;
        QTest::newRow("2.0") << 2.0 << 1 << 2;
        QTest::newRow("3.0") << 3.0 << 1 << 2;
    }

    void preferredSizeUsesSmallerFactor()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, pdf417Factor);
        QFETCH(int, qrFactor);
        Pdf417Barcode pdf417;
        pdf417.setData(QStringLiteral("preferred"));
        QRCodeBarcode qr;
        qr.setData(QStringLiteral("preferred"));
        const QSizeF pdfSize = pdf417.trueMinimumSize();
        const QSizeF qrSize = qr.trueMinimumSize();
        QVERIFY(!pdfSize.isEmpty() && !qrSize.isEmpty());
        QCOMPARE(pdf417.preferredSize(ratio), pdfSize * pdf417Factor);
        QCOMPARE(qr.preferredSize(ratio), qrSize * qrFactor);
        // The minimum stays at four pixels a module for both.
        QCOMPARE(pdf417.minimumSize(), pdfSize * 4);
    }

    void toStdWString_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QVector<uint>>("expected");
        QTest::newRow("text") << QVariant(QString::fromUtf8("aé日")) << QVector<uint>{'a', 0xe9, 0x65e5};
        QTest::newRow("text beyond the BMP")
            << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80")) << QVector<uint>{0x1f600};
        QTest::newRow("bytes, unsigned")
            << QVariant(QByteArray("\xe9\x00\xff\x7f", 4)) << QVector<uint>{0xe9, 0, 0xff, 0x7f};
        QTest::newRow("UTF-8 bytes not decoded") << QVariant(QByteArray("\xc3\xa9")) << QVector<uint>{0xc3, 0xa9};
        QTest::newRow("empty variant") << QVariant() << QVector<uint>{};
        QTest::newRow("number") << QVariant(42) << QVector<uint>{};
    }

    void toStdWString()
    {
        QFETCH(QVariant, data);
        QFETCH(QVector<uint>, expected);
        const std::wstring wide = ZXingUtil::toStdWString(data);
        QVector<uint> actual;
        for (const wchar_t c : wide)
            actual.append(uint(c));
        QCOMPARE(actual, expected);
    }

    void toImageMapsElementsWithoutTransposing()
    {
        ZXing::BitMatrix matrix(5, 3);
        matrix.set(0, 0);
        matrix.set(4, 0);
        matrix.set(1, 1);
        matrix.set(2, 2);
        matrix.set(3, 2);
        const QColor dark(0, 0, 0, 50);
        const QColor light(255, 255, 255, 0);
        const QImage image = ZXingUtil::toImage(matrix, dark, light);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(pixelText(image, dark.rgba()),
                 QStringLiteral("X...X\n"
                                ".X...\n"
                                "..XX.\n"));
        QCOMPARE(image.pixel(1, 0), light.rgba());
    }

    void toImageOfEmptyMatrixIsNull()
    {
        QVERIFY(ZXingUtil::toImage(ZXing::BitMatrix(), Qt::black, Qt::white).isNull());
    }
};

QTEST_GUILESS_MAIN(TestPdf417Barcode)
#include "tst_pdf417barcode.moc"
