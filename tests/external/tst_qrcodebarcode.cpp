#include "decoder.h"
#include "qrcodebarcode.h"

#include <QtTest>

#include <qrencode.h>

#include <memory>

using namespace Linvar;

namespace {

// The cache image: toImage() at exactly the cache size returns it unchanged.
QImage symbolOf(const QVariant &content, const QColor &foreground = Qt::black,
                const QColor &background = Qt::white)
{
    QRCodeBarcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    TestSupport::setContent(barcode, content);
    return barcode.toImage(barcode.trueMinimumSize());
}

QByteArray repeated(char c, int count)
{
    return QByteArray(count, c);
}

} // namespace

class TestQRCodeBarcode : public QObject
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
        QTest::newRow("ASCII text") << QVariant(QStringLiteral("Hello, World 123")) << QByteArray("Hello, World 123");
        QTest::newRow("accents") << QVariant(accents) << accents.toUtf8();
        QTest::newRow("CJK") << QVariant(cjk) << cjk.toUtf8();
        QTest::newRow("emoji") << QVariant(emoji) << emoji.toUtf8();
        QTest::newRow("text trimmed") << QVariant(QStringLiteral(" \t hello world\r\n ")) << QByteArray("hello world");
        QTest::newRow("text holding NUL")
            << QVariant(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")) << QByteArray("ab\0cd", 5);
        QTest::newRow("bytes, white space kept") << QVariant(QByteArray("  plain\tbytes\n")) << QByteArray("  plain\tbytes\n");
        QTest::newRow("bytes above 127") << QVariant(QByteArray("\xe9\xff\x80 x")) << QByteArray("\xe9\xff\x80 x");
        QTest::newRow("bytes with control") << QVariant(QByteArray("\x01\x02 ctl \x7f")) << QByteArray("\x01\x02 ctl \x7f");
        QTest::newRow("bytes with NUL") << QVariant(QByteArray("\0a\0b\0", 5)) << QByteArray("\0a\0b\0", 5);
    }

    void roundTrip()
    {
        QFETCH(QVariant, content);
        QFETCH(QByteArray, expected);
        QRCodeBarcode barcode;
        TestSupport::setContent(barcode, content);
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode), ZXing::BarcodeFormat::QRCode);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(expected));
    }

    // Version 40 holds 1663, 2331 and 2953 bytes at Q, M and L; lower-case letters are 8-bit.
    void levelChosen_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("level"); // empty: no symbol

        QTest::newRow("short text at Q") << QVariant(QStringLiteral("hello")) << "Q";
        QTest::newRow("longest at Q") << QVariant(QString::fromLatin1(repeated('a', 1663))) << "Q";
        QTest::newRow("just beyond Q") << QVariant(QString::fromLatin1(repeated('a', 1664))) << "M";
        QTest::newRow("longest at M") << QVariant(QString::fromLatin1(repeated('a', 2331))) << "M";
        QTest::newRow("just beyond M") << QVariant(QString::fromLatin1(repeated('a', 2332))) << "L";
        QTest::newRow("longest at L") << QVariant(QString::fromLatin1(repeated('a', 2953))) << "L";
        QTest::newRow("beyond L") << QVariant(QString::fromLatin1(repeated('a', 2954))) << "";
        QTest::newRow("trimmed to fit Q")
            << QVariant(QStringLiteral("   ") + QString::fromLatin1(repeated('a', 1663)) + QStringLiteral("\n")) << "Q";
        QTest::newRow("white space only, nothing left") << QVariant(QStringLiteral(" \t\n ")) << "";
        QTest::newRow("bytes, longest at Q") << QVariant(repeated('a', 1663)) << "Q";
        QTest::newRow("bytes, just beyond Q") << QVariant(repeated('a', 1664)) << "M";
        QTest::newRow("bytes beyond L") << QVariant(repeated('a', 2954)) << "";
        // A control byte takes the single 8-bit segment, which is never retried at other levels.
        QTest::newRow("control byte, short") << QVariant(QByteArray("\x01short")) << "L";
        QTest::newRow("control byte, longest at L") << QVariant(QByteArray("\x01") + repeated('a', 2952)) << "L";
        QTest::newRow("control byte, beyond L") << QVariant(QByteArray("\x01") + repeated('a', 2953)) << "";
    }

    void levelChosen()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, level);
        QRCodeBarcode barcode;
        TestSupport::setContent(barcode, content);
        if (level.isEmpty()) {
            QVERIFY(barcode.toImage(QSizeF(10000, 10000)).isNull());
            QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
            return;
        }
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode, 4), ZXing::BarcodeFormat::QRCode);
        // (The reader needs about four pixels a module to read version 40 reliably.)
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.ecLevel, level);
        const QByteArray sent = content.userType() == QMetaType::QString
            ? content.toString().trimmed().toUtf8() : content.toByteArray();
        QCOMPARE(decoded.bytes.size(), sent.size());
        QCOMPARE(decoded.bytes, sent);
    }

    void sameBytesAsTextAndAsBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QStringLiteral("LINVAR 0123456789");
        QTest::newRow("inner white space") << QStringLiteral("a\tb c\nd");
        QTest::newRow("UTF-8") << QString::fromUtf8("naïve 日本 \xF0\x9F\x98\x80");
    }

    void sameBytesAsTextAndAsBytes()
    {
        QFETCH(QString, text);
        const QImage fromText = symbolOf(text);
        QVERIFY(!fromText.isNull());
        QCOMPARE(symbolOf(text.toUtf8()), fromText);
    }

    void whiteSpaceTrimmedFromTextOnly()
    {
        const QImage plain = symbolOf(QStringLiteral("hello"));
        QVERIFY(!plain.isNull());
        QCOMPARE(symbolOf(QStringLiteral("\t hello \r\n")), plain);
        QVERIFY(symbolOf(QByteArray(" hello ")) != plain);
        QCOMPARE(TestSupport::decode(symbolOf(QByteArray(" hello "))).bytes, QByteArray(" hello "));
    }

    // Every pixel against the library's own module matrix: bit 0 of each module byte, a quiet
    // zone of four modules, and the colours stored with their alpha.
    void pixelsFollowLibraryModules_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("navy on yellow") << QColor(0, 0, 128) << QColor(255, 255, 0);
        QTest::newRow("translucent") << QColor(200, 10, 20, 100) << QColor(0, 0, 255, 40);
    }

    void pixelsFollowLibraryModules()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        const QByteArray content("Linvar QR 0123456789");
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString(content.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1), QRcode_free);
        QVERIFY(code);

        const QImage image = symbolOf(QString::fromLatin1(content), foreground, background);
        const int w = code->width;
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(w + 8, w + 8));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = x >= 4 && y >= 4 && x < w + 4 && y < w + 4;
                const bool dark = inside && (code->data[(y - 4) * w + (x - 4)] & 1);
                const QRgb expected = dark ? foreground.rgba() : background.rgba();
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x).arg(y).arg(image.pixel(x, y), 8, 16).arg(expected, 8, 16)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestQRCodeBarcode)
#include "tst_qrcodebarcode.moc"
