// SPDX-License-Identifier: BSD-3-Clause
#include "datamatrixbarcode.h"
#include "decoder.h"

#include <QtTest>

#include <functional>

#include <dmtx.h>

using namespace Linvar;

namespace {

// libdmtx's own rendering of bytes with the generator's settings, as RGB and darkness per pixel.
struct LibrarySymbol {
    // Stays an invalid QSize, for which isEmpty() is true, when libdmtx refuses the bytes. A
    // caller can test that before it compares pixels.
    QSize size;
    // Row by row from the top, so pixel (x, y) is at y * width + x. That is the index
    // firstDifference() hands to its callback. dark runs in step with it.
    QVector<QRgb> rgb;
    QVector<bool> dark;
};

// Takes the bytes by value because libdmtx wants a pointer to non-const data, and data() on a
// local copy leaves the caller's array alone.
LibrarySymbol librarySymbol(QByteArray bytes)
{
    LibrarySymbol symbol;
    DmtxEncode *encoder = dmtxEncodeCreate();
    dmtxEncodeSetProp(encoder, DmtxPropPixelPacking, DmtxPack32bppRGBX);
    // At one pixel per module, the margin of 2 pixels is also 2 modules, and the result can be
    // compared pixel by pixel with an image from symbolOf().
    dmtxEncodeSetProp(encoder, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(encoder, DmtxPropMarginSize, 2);
    if (dmtxEncodeDataMatrix(encoder, bytes.size(), reinterpret_cast<unsigned char *>(bytes.data())) == DmtxPass) {
        const DmtxImage *image = encoder->image;
        symbol.size = QSize(image->width, image->height);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                // Steps by rowSizeBytes rather than width * 4, so padding at the end of a row
                // would not shift the pixels. The 4 follows from the 32-bit packing set above; the
                // fourth byte is not read.
                const unsigned char *p = image->pxl + y * image->rowSizeBytes + x * 4;
                symbol.rgb.append(qRgb(p[0], p[1], p[2]));
                // Only pure black counts as dark; any other value is treated as background.
                symbol.dark.append(p[0] == 0 && p[1] == 0 && p[2] == 0);
            }
        }
    }
    // Frees the encoder together with its image, so the pixels have to be copied out before this.
    // It also runs when encoding failed.
    dmtxEncodeDestroy(&encoder);
    return symbol;
}

// Draws at trueMinimumSize(), the size at which the tests expect one pixel per module. The tests
// of pixels and margins depend on that.
QImage symbolOf(const QVariant &content, const QColor &foreground = Qt::black, const QColor &background = Qt::white)
{
    DataMatrixBarcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    TestSupport::setContent(barcode, content);
    return barcode.toImage(barcode.trueMinimumSize());
}

// The first pixel that differs from expected, or an empty string.
QString firstDifference(const QImage &image, const QSize &size, const std::function<QRgb(int)> &expected)
{
    // Checked first because the loops below run over the expected size: with a smaller image,
    // pixel() would be called out of range.
    if (image.size() != size)
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(image.width())
            .arg(image.height())
            .arg(size.width())
            .arg(size.height());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb want = expected(y * size.width() + x);
            // Compares the whole QRgb, so a difference in alpha alone is reported too.
            if (image.pixel(x, y) != want)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(image.pixel(x, y), 8, 16)
                    .arg(want, 8, 16);
        }
    }
    return QString();
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a partner named _data runs once per row
// that the partner adds, and QFETCH reads the row's columns by name, so the names and types must
// match in both.
class TestDataMatrixBarcode : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QByteArray>("expected");

        const QString accents = QString::fromUtf8("Grüße aus Köln, café");
        const QString cjk = QString::fromUtf8("日本語のテキスト 中文");
        const QString emoji = QString::fromUtf8("ok \xF0\x9F\x98\x80\xF0\x9F\x8E\x89");
        QTest::newRow("ASCII text") << QVariant(QStringLiteral("Hello, World 123"))
                                    << QByteArray("Hello, World 123");
        // The UTF-8 bytes are spelled out here, so this row checks the encoding without going
        // through toUtf8().
        QTest::newRow("u umlaut") << QVariant(QString::fromUtf8("ü")) << QByteArray("\xc3\xbc");
        QTest::newRow("Japan") << QVariant(QString::fromUtf8("日本")) << QString::fromUtf8("日本").toUtf8();
        QTest::newRow("accents") << QVariant(accents) << accents.toUtf8();
        QTest::newRow("CJK") << QVariant(cjk) << cjk.toUtf8();
        QTest::newRow("emoji") << QVariant(emoji) << emoji.toUtf8();
        QTest::newRow("text trimmed")
            << QVariant(QStringLiteral(" \t hello world\r\n ")) << QByteArray("hello world");
        QTest::newRow("bytes, white space kept")
            << QVariant(QByteArray("  plain bytes\n")) << QByteArray("  plain bytes\n");
        // The length is passed because the one-argument constructor would stop at the zero byte.
        // Ten bytes take in the written \0 and the literal's own terminator, so the content ends
        // in two zero bytes.
        QTest::newRow("bytes with control")
            << QVariant(QByteArray("\x01\x02 ctl \x7f\0", 10)) << QByteArray("\x01\x02 ctl \x7f\0", 10);
        // Not valid UTF-8, so these bytes only come back unchanged if they are encoded as they
        // are, without a detour through text.
        QTest::newRow("bytes above 127")
            << QVariant(QByteArray("\xe9\xff\x80\x81")) << QByteArray("\xe9\xff\x80\x81");
        // Exactly at the limit; refused_data() has the rows with one character or byte more.
        QTest::newRow("1200 digits") << QVariant(QString(1200, QLatin1Char('7'))) << QByteArray(1200, '7');
        QTest::newRow("1200 bytes") << QVariant(QByteArray(1200, 'x')) << QByteArray(1200, 'x');
    }

    void roundTrip()
    {
        QFETCH(QVariant, content);
        QFETCH(QByteArray, expected);
        DataMatrixBarcode barcode;
        TestSupport::setContent(barcode, content);
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode, 4), ZXing::BarcodeFormat::DataMatrix);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        // Compares bytes rather than decoded text, since some rows hold content that is not text
        // at all.
        QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(expected));
    }

    // 1201 digits would fit a symbol easily, so a null image shows the limit, not the library.
    void refused_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("reason");
        const QString tooLong = QStringLiteral("longer than the 1200 characters");
        QTest::newRow("white space only") << QVariant(QStringLiteral(" \t\n ")) << "nothing but white space";
        QTest::newRow("1201 digits") << QVariant(QString(1201, QLatin1Char('7'))) << tooLong;
        // One space, 1199 digits and one space make 1201 characters. Trimmed, it would be 1199 and
        // fit, so this row shows that the limit applies to the length before trimming.
        QTest::newRow("1201 with white space to trim")
            << QVariant(QLatin1Char(' ') + QString(1199, QLatin1Char('7')) + QLatin1Char(' ')) << tooLong;
        QTest::newRow("1201 bytes") << QVariant(QByteArray(1201, '7')) << tooLong;
        QTest::newRow("a million characters") << QVariant(QString(1000000, QLatin1Char('7'))) << tooLong;
        QTest::newRow("a million bytes") << QVariant(QByteArray(1000000, '\xe9')) << tooLong;
        // Within the limit, but 3600 bytes of UTF-8: more than the largest symbol's 1556.
        QTest::newRow("1200 CJK characters")
            << QVariant(QString::fromUtf8("日").repeated(1200)) << "does not fit in a Data Matrix symbol";
    }

    void refused()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, reason);
        DataMatrixBarcode barcode;
        TestSupport::setContent(barcode, content);
        // The requested size is far larger than a symbol needs, so a null image comes from the
        // content and not from lack of room.
        QVERIFY(barcode.toImage(QSizeF(10000, 10000)).isNull());
        QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
        QCOMPARE(barcode.preferredSize(1.0), QSizeF(0, 0));
        QVERIFY2(barcode.errorString().contains(reason), qPrintable(barcode.errorString()));
    }

    void whiteSpaceTrimmedFromTextOnly()
    {
        const QImage plain = symbolOf(QStringLiteral("hello"));
        QVERIFY(!plain.isNull());
        QCOMPARE(symbolOf(QStringLiteral("\n hello\t ")), plain);
        QVERIFY(symbolOf(QByteArray(" hello ")) != plain);
    }

    void defaultColoursGiveLibraryPixelsOpaque()
    {
        const QByteArray content("Linvar Data Matrix 0123456789");
        const LibrarySymbol expected = librarySymbol(content);
        // An empty size means libdmtx itself failed, and there would be nothing to compare with.
        QVERIFY(!expected.size.isEmpty());
        const QImage image = symbolOf(QString::fromLatin1(content));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        const QString difference = firstDifference(image, expected.size, [&](int k) {
            return expected.rgb.at(k); // qRgb(): alpha 255
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // With both colours present in the reference, the match above cannot be one blank area
        // compared with another.
        QVERIFY(expected.rgb.contains(qRgb(0, 0, 0)));
        QVERIFY(expected.rgb.contains(qRgb(255, 255, 255)));
    }

    // Any pair other than opaque black on opaque white is recoloured, alpha kept.
    void otherColoursRecolour_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::newRow("navy on yellow") << QColor(0, 0, 128) << QColor(255, 255, 0);
        // The foreground is still black in its RGB part and differs only in alpha, so a test for
        // black that ignored alpha would miss this row.
        QTest::newRow("black with alpha on white") << QColor(0, 0, 0, 200) << QColor(Qt::white);
        QTest::newRow("black on translucent white") << QColor(Qt::black) << QColor(255, 255, 255, 30);
        // The colours swap places. Replacing black by white and then white by black in two passes
        // would leave a single colour.
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black);
        // The background keeps RGB 255, 255, 255 at alpha 0, and the comparison includes it.
        // Premultiplied storage would lose those values.
        QTest::newRow("translucent on transparent") << QColor(0, 0, 0, 128) << QColor(255, 255, 255, 0);
    }

    void otherColoursRecolour()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        const QByteArray content("Linvar 42");
        const LibrarySymbol expected = librarySymbol(content);
        const QImage image = symbolOf(QString::fromLatin1(content), foreground, background);
        // Uses the dark flags instead of the library's RGB, as only the pattern is shared once the
        // colours differ.
        const QString difference = firstDifference(image, expected.size, [&](int k) {
            return expected.dark.at(k) ? foreground.rgba() : background.rgba();
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void marginOfTwoModules()
    {
        // Neither white nor black, so a margin left in the default white would be noticed.
        const QColor background(10, 200, 30);
        const QImage image = symbolOf(QStringLiteral("margin"), Qt::black, background);
        QVERIFY(!image.isNull());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool margin = x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2;
                if (margin)
                    QCOMPARE(image.pixel(x, y), background.rgba());
            }
        }
        // The finder pattern's solid edges lie just inside the margin: left column, bottom row.
        for (int k = 2; k < image.height() - 2; ++k)
            QCOMPARE(image.pixel(2, k), QColor(Qt::black).rgba());
        // The last two rows are margin, so the bottom row of the symbol is height - 3: in an image
        // 20 pixels high, rows 18 and 19 are margin and row 17 is the solid edge.
        for (int k = 2; k < image.width() - 2; ++k)
            QCOMPARE(image.pixel(k, image.height() - 3), QColor(Qt::black).rgba());
    }
};

// Runs on a QCoreApplication; drawing into a QImage needs no window system.
QTEST_GUILESS_MAIN(TestDataMatrixBarcode)
#include "tst_datamatrixbarcode.moc"
